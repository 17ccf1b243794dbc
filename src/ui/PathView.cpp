#include "ui/PathView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/PathShaders.h"

namespace mirelto::ui {

namespace {

constexpr int kGlMajor = 3, kGlMinor = 3;
constexpr double kDegreesAPixel = 0.4;   // orbit
constexpr double kZoomAStep = 1.0015;    // a wheel's eighth of a degree
constexpr double kFitShare = 0.9;        // of the view a fitted box fills
constexpr double kSmallestBox = 2.0;     // mm: a block's box is never zoomed in on closer
constexpr double kPickPixels = 6.0;
constexpr int kArcPickSamples = 32;      // chords of an arc a click is held against
constexpr double kClickPixels = 4.0;     // a press and release this close are a click
constexpr float kSelectedWidth = 3.0f;
// A long strip is drawn in pieces of this many vertices, each flushed: a
// software renderer otherwise holds what it has binned for the whole frame,
// about a hundred megabytes for a million-move path.
constexpr int kStripPiece = 1 << 14;

constexpr std::uint32_t kSolid = static_cast<std::uint32_t>(motion::MoveKind::Feed);
constexpr std::uint32_t kDashed = static_cast<std::uint32_t>(motion::MoveKind::Rapid);

void AddLine(std::vector<PathVertex>& lines, const QVector3D& a, const QVector3D& b, std::uint32_t look) {
    lines.push_back({a.x(), a.y(), a.z(), look});
    lines.push_back({b.x(), b.y(), b.z(), look});
}

QVector3D Centre(const PathBox& box) {
    return {(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2, (box.low[2] + box.high[2]) / 2};
}

QString FrameName(int frame) {
    if (frame <= 6) return QStringLiteral("G%1").arg(53 + frame);
    return QStringLiteral("G54.1P%1").arg(frame - 6);
}

// A point of normalized device coordinates in the widget's pixels.
QPointF FromDeviceCoordinates(const QVector3D& ndc, const QSize& size) {
    return {(double(ndc.x()) + 1) / 2 * size.width(), (1 - double(ndc.y())) / 2 * size.height()};
}

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `most`.
double RoundLength(double most) {
    const double power = std::pow(10.0, std::floor(std::log10(most)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= most) return step * power;
    return power;
}

}  // namespace

// The names of the marks and the scale, painted by a widget over the view:
// the view's own framebuffer takes only OpenGL.
class PathView::Labels : public QWidget {
public:
    explicit Labels(PathView* view) : QWidget(view), view_(view) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override { view_->DrawLabels(); }

private:
    PathView* view_;
};

QSurfaceFormat PathViewFormat() {
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setVersion(kGlMajor, kGlMinor);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);  // wide lines for the chosen block
    format.setSamples(0);
    return format;
}

bool PathViewAvailable(QString* why) {
    QOpenGLContext context;
    context.setFormat(PathViewFormat());
    QString failure;
    if (!context.create()) failure = QStringLiteral("no OpenGL context can be made on this display");
    else if (context.format().version() < qMakePair(kGlMajor, kGlMinor))
        failure = QStringLiteral("OpenGL %1.%2 is needed, %3.%4 is all there is")
                      .arg(kGlMajor)
                      .arg(kGlMinor)
                      .arg(context.format().majorVersion())
                      .arg(context.format().minorVersion());
    if (why != nullptr) *why = failure;
    return failure.isEmpty();
}

PathView::PathView(QWidget* parent) : QOpenGLWidget(parent), labels_(new Labels(this)) {
    setObjectName("PathView");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
    still_.setSingleShot(true);
    still_.setInterval(kStillAfterMs);
    connect(&still_, &QTimer::timeout, this, [this] {
        moving_ = false;
        update();
    });
}

PathView::~PathView() {
    if (!ready_) return;
    makeCurrent();
    for (Buffers& b : buffers_) {
        b.full.destroy();
        b.reduced.destroy();
        b.arcCentres.destroy();
        glDeleteTextures(1, &b.arcTexture);
    }
    marks_.destroy();
    vao_.destroy();
    doneCurrent();
}

void PathView::Fail(const QString& why) {
    ready_ = false;
    emit Failed(why);
}

void PathView::initializeGL() {
    initializeOpenGLFunctions();
    if (!Build(straight_, kStraightVertexShader, nullptr)) return Fail(straight_.log());
    if (!Build(arcs_, kArcVertexShader, kArcGeometryShader)) return Fail(arcs_.log());
    if (!vao_.create()) return Fail(QStringLiteral("no vertex array object"));
    for (Buffers& b : buffers_) {
        b.full.create();
        b.reduced.create();
        b.arcCentres.create();
        glGenTextures(1, &b.arcTexture);
    }
    marks_.create();
    marks_.setUsagePattern(QOpenGLBuffer::StreamDraw);
    ready_ = true;
    uploadPending_ = true;
}

void PathView::resizeGL(int /*width*/, int /*height*/) {}

bool PathView::Build(QOpenGLShaderProgram& program, const char* vertex, const char* geometry) {
    return program.addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) &&
           (geometry == nullptr || program.addShaderFromSourceCode(QOpenGLShader::Geometry, geometry)) &&
           program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader) && program.link();
}

void PathView::Use(QOpenGLShaderProgram& program) {
    const qreal ratio = devicePixelRatioF();
    program.bind();
    program.setUniformValue("transform", Transform());
    program.setUniformValue("viewport", QVector2D(float(width() * ratio), float(height() * ratio)));
    program.setUniformValue("differentColour", PathColours::Different());
    program.setUniformValue("unsafeColour", PathColours::Unsafe());
    program.setUniformValue("dash", float(5 * ratio));
    if (&program == &arcs_) {
        program.setUniformValue("pixelsPerMm", float(scale_ * ratio));
        program.setUniformValue("arcCentres", 0);  // texture unit 0: DrawPath binds the path's centres there
    }
    active_ = &program;
}

void PathView::BindVertices(QOpenGLBuffer& buffer) {
    buffer.bind();
    for (GLuint attribute : {0u, 1u}) glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PathVertex), nullptr);
    glVertexAttribIPointer(1, 1, GL_UNSIGNED_INT, sizeof(PathVertex),
                           reinterpret_cast<const void*>(offsetof(PathVertex, look)));
}

void PathView::SetScene(std::shared_ptr<const PathScene> scene) {
    scene_ = std::move(scene);  // a line chosen before stays chosen
    playLine_ = 0;
    uploadPending_ = true;
    ViewFrom(ViewSide::Top);
    StartMoving();  // the reduced paths first: the whole ones can take a while on a software renderer
}

void PathView::Upload() {
    uploadPending_ = false;
    for (Dialect dialect : {Dialect::Fanuc, Dialect::Osp}) {
        Buffers& b = buffers_[Index(dialect)];
        static const std::vector<PathVertex> kNone;
        const std::vector<PathVertex>& full = scene_ ? scene_->Vertices(dialect) : kNone;
        const std::vector<PathVertex>& reduced = scene_ ? scene_->Reduced(dialect) : kNone;
        b.full.bind();
        b.full.allocate(full.data(), static_cast<int>(full.size() * sizeof(PathVertex)));
        b.fullCount = static_cast<int>(full.size());
        b.reduced.bind();
        b.reduced.allocate(reduced.data(), static_cast<int>(reduced.size() * sizeof(PathVertex)));
        b.reducedCount = static_cast<int>(reduced.size());
        // One centre at least: a buffer texture needs storage.
        static const std::vector<ArcCentre> kOrigin(1);
        const std::vector<ArcCentre>& centres =
            scene_ && !scene_->ArcCentres(dialect).empty() ? scene_->ArcCentres(dialect) : kOrigin;
        b.arcCentres.bind();
        b.arcCentres.allocate(centres.data(), static_cast<int>(centres.size() * sizeof(ArcCentre)));
        b.arcCentres.release();
        glBindTexture(GL_TEXTURE_BUFFER, b.arcTexture);
        glTexBuffer(GL_TEXTURE_BUFFER, GL_RG32F, b.arcCentres.bufferId());
        glBindTexture(GL_TEXTURE_BUFFER, 0);
    }
}

void PathView::SetPathShown(Dialect dialect, bool shown) {
    shown_[Index(dialect)] = shown;
    update();
}

void PathView::SelectLine(long line, bool bringIntoView) {
    selected_ = line;
    if (bringIntoView && scene_) {
        const PathBox box = scene_->LineBox(line);
        if (!box.empty) Frame(box, false);
    }
    update();
}

void PathView::SetPlayLine(long line) {
    playLine_ = line;
    update();
}

QMatrix4x4 PathView::Rotation() const {
    QMatrix4x4 rotation;
    rotation.rotate(static_cast<float>(pitch_), 1, 0, 0);
    rotation.rotate(static_cast<float>(yaw_), 0, 0, 1);
    return rotation;
}

QVector3D PathView::Right() const { return Rotation().transposed().map(QVector3D(1, 0, 0)); }
QVector3D PathView::Up() const { return Rotation().transposed().map(QVector3D(0, 1, 0)); }

QMatrix4x4 PathView::Transform() const {
    const float halfWidth = static_cast<float>(width() / 2.0 / scale_);
    const float halfHeight = static_cast<float>(height() / 2.0 / scale_);
    float depth = 1000;
    if (scene_ && !scene_->Bounds().empty) {
        const PathBox& box = scene_->Bounds();
        const QVector3D span(box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]);
        depth = std::max(depth, 4 * span.length() + (target_ - Centre(box)).length() * 2);
    }
    QMatrix4x4 transform;
    transform.ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, -depth, depth);
    transform *= Rotation();
    transform.translate(-target_);
    return transform;
}

QPointF PathView::ScreenPoint(const QVector3D& point) const {
    const QVector3D ndc = Transform().map(point);
    return FromDeviceCoordinates(ndc, size());
}

void PathView::ViewFrom(ViewSide side) {
    switch (side) {
        case ViewSide::Top: yaw_ = 0, pitch_ = 0; break;
        case ViewSide::Front: yaw_ = 0, pitch_ = -90; break;
        case ViewSide::Side: yaw_ = -90, pitch_ = -90; break;
        case ViewSide::Iso: yaw_ = -45, pitch_ = -54.7356; break;
    }
    Fit();
}

void PathView::Fit() {
    if (scene_ && !scene_->Bounds().empty) Frame(scene_->Bounds(), true);
    update();
}

void PathView::Frame(const PathBox& box, bool zoomIn) {
    const QMatrix4x4 rotation = Rotation();
    float low[2] = {0, 0}, high[2] = {0, 0};
    const QVector3D centre = Centre(box);
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D at(box.low[0] + ((corner & 1) ? box.high[0] - box.low[0] : 0.f),
                           box.low[1] + ((corner & 2) ? box.high[1] - box.low[1] : 0.f),
                           box.low[2] + ((corner & 4) ? box.high[2] - box.low[2] : 0.f));
        const QVector3D seen = rotation.map(at - centre);
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min(low[axis], seen[axis]);
            high[axis] = std::max(high[axis], seen[axis]);
        }
    }
    const double across = std::max(double(high[0] - low[0]), kSmallestBox);
    const double up = std::max(double(high[1] - low[1]), kSmallestBox);
    const double fits = std::min(width() * kFitShare / across, height() * kFitShare / up);
    if (zoomIn || fits < scale_) scale_ = fits;
    target_ = centre;
}

void PathView::Orbit(double dx, double dy) {
    yaw_ += dx * kDegreesAPixel;
    pitch_ = std::clamp(pitch_ + dy * kDegreesAPixel, -180.0, 0.0);
    StartMoving();
}

void PathView::StartMoving() {
    moving_ = true;
    still_.start();
    update();
}

void PathView::paintGL() {
    const QColor background = PathColours::Background();
    glClearColor(background.redF(), background.greenF(), background.blueF(), 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!ready_) return;
    if (uploadPending_) Upload();
    glDisable(GL_DEPTH_TEST);
    vao_.bind();
    glLineWidth(1);
    Use(straight_);
    DrawMarks();
    const bool reduced = moving_ && playLine_ == 0;
    if (!reduced) Use(arcs_);
    DrawPath(Dialect::Fanuc, reduced);
    DrawPath(Dialect::Osp, reduced);
    vao_.release();
    active_->release();
    labels_->update();
}

void PathView::DrawStrip(QOpenGLBuffer& buffer, int first, int count, const QColor& colour, bool oneColour) {
    if (count < 2) return;
    BindVertices(buffer);
    active_->setUniformValue("pathColour", colour);
    active_->setUniformValue("oneColour", oneColour);
    // Each piece starts where the last one ended, so the strip stays whole.
    for (int from = first, end = first + count; from + 1 < end; from += kStripPiece) {
        glDrawArrays(GL_LINE_STRIP, from, std::min(kStripPiece + 1, end - from));
        glFlush();
    }
}

void PathView::DrawPath(Dialect dialect, bool moving) {
    const std::size_t d = Index(dialect);
    if (!shown_[d] || !scene_) return;
    Buffers& b = buffers_[d];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_BUFFER, b.arcTexture);
    const QColor colour = dialect == Dialect::Fanuc ? PathColours::Fanuc() : PathColours::Osp();
    if (moving) DrawStrip(b.reduced, 0, b.reducedCount, colour, false);
    else DrawStrip(b.full, 0, playLine_ > 0 ? int(scene_->VerticesUpTo(dialect, playLine_)) : b.fullCount, colour, false);
    if (selected_ == 0) return;
    const VertexRange range = scene_->LineVertices(dialect, selected_);
    if (range.Empty()) return;
    const int from = int(std::max<std::uint32_t>(range.first, 1) - 1);
    glLineWidth(kSelectedWidth);
    DrawStrip(b.full, from, int(range.end) - from, PathColours::Selected(), true);
    glLineWidth(1);
}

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

void PathView::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    labels_->setGeometry(rect());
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
    // The scale: a round length of at most a fifth of the view's width.
    const double length = RoundLength(width() / 5.0 / scale_);
    const int pixels = static_cast<int>(std::lround(length * scale_));
    const QPoint start(12, height() - 12);
    painter.drawLine(start, start + QPoint(pixels, 0));
    painter.drawLine(start, start + QPoint(0, -5));
    painter.drawLine(start + QPoint(pixels, 0), start + QPoint(pixels, -5));
    painter.drawText(start + QPoint(0, -8), QStringLiteral("%1 mm").arg(length));
}

long PathView::LineAt(const QPoint& at) const {
    if (!scene_) return 0;
    const QMatrix4x4 transform = Transform();
    const QPointF target(at);
    double best = kPickPixels;
    long line = 0;
    auto project = [&](float x, float y, float z) { return FromDeviceCoordinates(transform.map({x, y, z}), size()); };
    // The distance from the target to a stretch on the screen.
    auto distance = [&](const QPointF& from, const QPointF& to) {
        const QPointF segment = to - from, toTarget = target - from;
        const double lengthSquared = QPointF::dotProduct(segment, segment);
        const double share =
            lengthSquared > 0 ? std::clamp(QPointF::dotProduct(toTarget, segment) / lengthSquared, 0.0, 1.0) : 0;
        const QPointF nearest = from + segment * share;
        return std::hypot(target.x() - nearest.x(), target.y() - nearest.y());
    };
    for (Dialect dialect : {Dialect::Osp, Dialect::Fanuc}) {
        if (!shown_[Index(dialect)]) continue;
        const std::vector<PathVertex>& path = scene_->Vertices(dialect);
        const std::uint32_t count =
            playLine_ > 0 ? scene_->VerticesUpTo(dialect, playLine_) : static_cast<std::uint32_t>(path.size());
        QPointF previous;
        for (std::uint32_t v = 0; v < count; ++v) {
            const QPointF here = project(path[v].x, path[v].y, path[v].z);
            double nearest = std::numeric_limits<double>::max();
            if (v > 0 && !path[v].Jump() && path[v].Arc()) {
                QPointF along = previous;
                for (int sample = 1; sample <= kArcPickSamples; ++sample) {
                    const auto point = StretchPoint(path[v - 1], path[v], scene_->ArcCentres(dialect),
                                                    double(sample) / kArcPickSamples);
                    const QPointF next = project(point[0], point[1], point[2]);
                    nearest = std::min(nearest, distance(along, next));
                    along = next;
                }
            } else if (v > 0 && !path[v].Jump()) {
                nearest = distance(previous, here);
            }
            if (nearest < best) {
                best = nearest;
                line = scene_->LineOfVertex(dialect, v);
            }
            previous = here;
        }
    }
    return line;
}

void PathView::mousePressEvent(QMouseEvent* event) {
    pressAt_ = lastAt_ = event->position().toPoint();
    dragButton_ = event->button();
    dragged_ = false;
}

void PathView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const QPoint delta = at - lastAt_;
    lastAt_ = at;
    if ((at - pressAt_).manhattanLength() > kClickPixels) dragged_ = true;
    if (!dragged_) return;
    const bool pan = dragButton_ == Qt::MiddleButton ||
                     (dragButton_ == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier));
    if (pan) {
        target_ += (-Right() * float(delta.x()) + Up() * float(delta.y())) / float(scale_);
        StartMoving();
    } else if (dragButton_ == Qt::LeftButton) {
        Orbit(delta.x(), delta.y());
    }
}

void PathView::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton && !dragged_;
    dragButton_ = Qt::NoButton;
    if (!click) return;
    const long line = LineAt(event->position().toPoint());
    if (line > 0) {
        SelectLine(line, false);
        emit LineClicked(line);
    }
}

void PathView::mouseDoubleClickEvent(QMouseEvent* /*event*/) { Fit(); }

void PathView::wheelEvent(QWheelEvent* event) {
    const QPointF at = event->position();
    const QVector3D offset = Right() * float(at.x() - width() / 2.0) + Up() * float(height() / 2.0 - at.y());
    const QVector3D under = target_ + offset / float(scale_);
    scale_ *= std::pow(kZoomAStep, event->angleDelta().y());
    target_ = under - offset / float(scale_);
    StartMoving();
}

void PathView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F) return Fit();
    QOpenGLWidget::keyPressEvent(event);
}

}  // namespace mirelto::ui
