// The Encoding menu of the window: how a dropped program is read (Auto, or
// one encoding named) and the fallback code page of Auto.  Both choices are
// remembered between runs.
#pragma once

#include <QActionGroup>
#include <QMenu>
#include <string>

#include "io/EncodingDetection.h"

namespace mirelto::ui {

// The choices, in menu order; "Auto" runs the detection chain.
inline const QStringList kInputEncodings{QStringLiteral("Auto"),   QStringLiteral("UTF-8"),
                                         QStringLiteral("CP932"),  QStringLiteral("EUC-JP"),
                                         QStringLiteral("CP1252"), QStringLiteral("ISO-8859-1")};
inline const QStringList kFallbackEncodings{QStringLiteral("CP932"), QStringLiteral("EUC-JP"),
                                            QStringLiteral("CP1252"), QStringLiteral("ISO-8859-1")};

// "Encoding: CP932 (detected)", as the bottom panel shows it.
QString PanelEncodingText(const InputEncoding& encoding);

class EncodingMenu : public QMenu {
    Q_OBJECT

public:
    explicit EncodingMenu(QWidget* parent);

    // kAutoEncoding or an encoding's name.
    std::string Input() const;
    std::string Fallback() const;
    // Checks the item of that name, as a click on it would.
    void ChooseInput(const QString& name);
    void ChooseFallback(const QString& name);

    QActionGroup* Inputs;
    QActionGroup* Fallbacks;

signals:
    void Changed();

private:
    void Remember();
};

}  // namespace mirelto::ui
