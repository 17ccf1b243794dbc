// The path view's marks: the work zero with its axes, Z home, the tool where
// the play-through stands, and their names and the scale painted over them.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/PathView.h"
#include "ui/PathViewMeasures.h"

namespace mirelto::ui {

using pathview::kSelectedWidth;
using pathview::kSmallestBox;

namespace {

constexpr double kMarkRadius = 6;  // pixels: the disc at an unsafe block's end
constexpr std::uint32_t kSolid = static_cast<std::uint32_t>(motion::MoveKind::Feed);
constexpr std::uint32_t kDashed = static_cast<std::uint32_t>(motion::MoveKind::Rapid);

void AddLine(std::vector<PathVertex>& lines, const QVector3D& a, const QVector3D& b, std::uint32_t look) {
    lines.push_back({a.x(), a.y(), a.z(), look});
    lines.push_back({b.x(), b.y(), b.z(), look});
}

QString FrameName(int frame) {
    if (frame <= 6) return QStringLiteral("G%1").arg(53 + frame);
    return QStringLiteral("G54.1P%1").arg(frame - 6);
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `most`.
double RoundLength(double most) {
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most) return step * power;
    return power;
}

}  // namespace

void PathView::DrawMarks() {
    if (!scene_ || scene_->Bounds().empty) return;
    const PathBox& box = scene_->Bounds();
    std::vector<PathVertex> lines;
    const float size = static_cast<float>(std::max(
        {box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2], float(kSmallestBox)}));
    const float axis = size * 0.12f;
    AddLine(lines, {0, 0, 0}, {axis, 0, 0}, kSolid);  // the work zero, with its axes
    AddLine(lines, {0, 0, 0}, {0, axis, 0}, kSolid);
    AddLine(lines, {0, 0, 0}, {0, 0, axis}, kSolid);
    const float z = static_cast<float>(scene_->ZHome());  // Z home: a dashed square over the work
    const QVector3D corners[4] = {{box.low[0], box.low[1], z}, {box.high[0], box.low[1], z},
                                  {box.high[0], box.high[1], z}, {box.low[0], box.high[1], z}};
    for (int c = 0; c < 4; ++c) AddLine(lines, corners[c], corners[(c + 1) % 4], kDashed);
    const std::size_t markCount = lines.size();
    if (playLine_ > 0) {  // the tool: a cross where it stands, and its shank above
        for (Dialect dialect : {Dialect::Osp, Dialect::Fanuc}) {
            const std::uint32_t count = scene_->VerticesUpTo(dialect, playLine_);
            if (!shown_[Index(dialect)] || count == 0) continue;
            const PathVertex& at = scene_->Vertices(dialect)[count - 1];
            const QVector3D tip(at.x, at.y, at.z);
            const float arm = static_cast<float>(8 / scale_);
            AddLine(lines, tip - Right() * arm, tip + Right() * arm, kSolid);
            AddLine(lines, tip - Up() * arm, tip + Up() * arm, kSolid);
            AddLine(lines, tip, tip + QVector3D(0, 0, 5 * arm), kSolid);
            break;
        }
    }
    marks_.bind();
    marks_.allocate(lines.data(), static_cast<int>(lines.size() * sizeof(PathVertex)));
    BindVertices(marks_);
    active_->setUniformValue("oneColour", true);
    active_->setUniformValue("pathColour", PathColours::Marks());
    glDrawArrays(GL_LINES, 0, static_cast<int>(markCount));
    if (lines.size() > markCount) {
        glLineWidth(kSelectedWidth);
        active_->setUniformValue("pathColour", PathColours::Tool());
        glDrawArrays(GL_LINES, static_cast<int>(markCount), static_cast<int>(lines.size() - markCount));
        glLineWidth(1);
    }
}

void PathView::DrawLabels() {
    if (!scene_ || scene_->Bounds().empty) return;
    QPainter painter(labels_);
    painter.setPen(PathColours::Marks());
    const PathBox& box = scene_->Bounds();
    const float axis = 0.12f * std::max({box.high[0] - box.low[0], box.high[1] - box.low[1],
                                         box.high[2] - box.low[2], float(kSmallestBox)});
    painter.drawText(ScreenPoint({axis, 0, 0}) + QPointF(3, -3), QStringLiteral("X"));
    painter.drawText(ScreenPoint({0, axis, 0}) + QPointF(3, -3), QStringLiteral("Y"));
    painter.drawText(ScreenPoint({0, 0, axis}) + QPointF(3, -3), QStringLiteral("Z"));
    QStringList frames;
    for (int frame : scene_->Frames()) frames << FrameName(frame);
    painter.drawText(ScreenPoint({0, 0, 0}) + QPointF(4, 14), QStringLiteral("work zero %1").arg(frames.join(' ')));
    painter.drawText(ScreenPoint({box.low[0], box.high[1], float(scene_->ZHome())}) + QPointF(3, -3),
                     QStringLiteral("Z home"));
    // The scale: a round length of at most a fifth of the view's width, in
    // the program's units.
    const double unit = scene_->InInches() ? motion::kMmPerInch : 1.0;
    const double length = RoundLength(width() / 5.0 / scale_ / unit);
    const int pixels = static_cast<int>(std::lround(length * unit * scale_));
    const QPoint start(12, height() - 12);
    painter.drawLine(start, start + QPoint(pixels, 0));
    painter.drawLine(start, start + QPoint(0, -5));
    painter.drawLine(start + QPoint(pixels, 0), start + QPoint(pixels, -5));
    scaleText_ = QStringLiteral("%1 %2").arg(length).arg(scene_->InInches() ? QStringLiteral("in") : QStringLiteral("mm"));
    painter.drawText(start + QPoint(0, -8), scaleText_);
    DrawMark(painter);
}

// The chosen unsafe block's mark: a red disc where the OSP tool ends it, and
// the two programs' ends beside it, on a light ground that any path leaves
// readable.
void PathView::DrawMark(QPainter& painter) {
    if (markLine_ == 0 || markText_.isEmpty() || !shown_[Index(Dialect::Osp)]) return;
    const VertexRange range = scene_->LineVertices(Dialect::Osp, markLine_);
    if (range.Empty()) return;
    const PathVertex& end = scene_->Vertices(Dialect::Osp)[range.end - 1];
    const QPointF at = ScreenPoint({end.x, end.y, end.z});
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PathColours::Unsafe());
    painter.drawEllipse(at, kMarkRadius, kMarkRadius);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    // Beside the disc, right or left, wrapped to what the view leaves; below
    // it where neither side has room; never out of the view.
    const double gap = kMarkRadius + 6;
    const double room = std::max(at.x() - gap, width() - at.x() - gap) - 4;
    const int wrapAt = static_cast<int>(std::max(120.0, std::min(room, width() - 8.0)));
    const QRectF text = QRectF(painter.fontMetrics().boundingRect(QRect(0, 0, wrapAt, 4000), Qt::TextWordWrap, markText_))
                            .adjusted(-4, -2, 4, 2);
    QRectF box(QPointF(0, 0), text.size());
    if (at.x() + gap + box.width() <= width()) box.moveTopLeft({at.x() + gap, at.y() - box.height() / 2});
    else if (at.x() - gap - box.width() >= 0) box.moveTopLeft({at.x() - gap - box.width(), at.y() - box.height() / 2});
    else box.moveTopLeft({at.x() - box.width() / 2, at.y() + gap});
    box.moveLeft(std::clamp(box.left(), 2.0, std::max(2.0, width() - box.width() - 2)));
    box.moveTop(std::clamp(box.top(), 2.0, std::max(2.0, height() - box.height() - 2)));
    painter.setBrush(QColor(255, 255, 255, 225));
    painter.drawRect(box);
    painter.setPen(PathColours::Unsafe());
    painter.drawText(box.adjusted(4, 2, -4, -2), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, markText_);
}

}  // namespace mirelto::ui
