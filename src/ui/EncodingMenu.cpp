#include "ui/EncodingMenu.h"

#include <QSettings>

#include "ui/Settings.h"

namespace mirelto::ui {

namespace {

const QString kInputKey = QStringLiteral("encoding/input");
const QString kFallbackKey = QStringLiteral("encoding/fallback");

QActionGroup* ChoiceGroup(QMenu* menu, const QStringList& names, const QString& checked) {
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const QString& name : names) {
        QAction* action = menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(name == checked);
        group->addAction(action);
    }
    if (group->checkedAction() == nullptr) group->actions().first()->setChecked(true);
    return group;
}

QString Checked(const QActionGroup* group) { return group->checkedAction()->text(); }

void Check(QActionGroup* group, const QString& name) {
    for (QAction* action : group->actions())
        if (action->text() == name && !action->isChecked()) action->trigger();
}

}  // namespace

QString PanelEncodingText(const InputEncoding& encoding) {
    return QStringLiteral("Encoding: ") + QString::fromStdString(encoding.name) + QStringLiteral(" (") +
           QString::fromStdString(SourceLabel(encoding.source)) + QStringLiteral(")");
}

EncodingMenu::EncodingMenu(QWidget* parent) : QMenu(QStringLiteral("&Encoding"), parent) {
    setObjectName("encodingMenu");
    QSettings settings = StoredSettings();
    Inputs = ChoiceGroup(this, kInputEncodings, settings.value(kInputKey, kInputEncodings.first()).toString());
    addSeparator();
    QMenu* fallback = addMenu(QStringLiteral("Fallback for Auto"));
    fallback->setObjectName("mnuFallback");
    const QString localeFallback = QString::fromStdString(DefaultFallbackEncoding());
    Fallbacks = ChoiceGroup(fallback, kFallbackEncodings, settings.value(kFallbackKey, localeFallback).toString());
    for (QActionGroup* group : {Inputs, Fallbacks})
        connect(group, &QActionGroup::triggered, this, [this] {
            Remember();
            emit Changed();
        });
}

std::string EncodingMenu::Input() const {
    const QString name = Checked(Inputs);
    return name == kInputEncodings.first() ? std::string(kAutoEncoding) : name.toStdString();
}

std::string EncodingMenu::Fallback() const { return Checked(Fallbacks).toStdString(); }

void EncodingMenu::ChooseInput(const QString& name) { Check(Inputs, name); }
void EncodingMenu::ChooseFallback(const QString& name) { Check(Fallbacks, name); }

void EncodingMenu::Remember() {
    QSettings settings = StoredSettings();
    settings.setValue(kInputKey, Checked(Inputs));
    settings.setValue(kFallbackKey, Checked(Fallbacks));
}

}  // namespace mirelto::ui
