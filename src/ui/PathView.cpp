#include "ui/PathView.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/PathShaders.h"
#include "ui/PathViewMeasures.h"

namespace mirelto::ui {

using pathview::FromDeviceCoordinates;
using pathview::kSelectedWidth;
using pathview::kSmallestBox;

namespace {

constexpr int kGlMajor = 3, kGlMinor = 3;
constexpr double kDegreesAPixel = 0.4;   // orbit
constexpr double kFitShare = 0.9;        // of the view a fitted box fills
// A long strip is drawn in pieces of this many vertices, each flushed: a
// software renderer otherwise holds what it has binned for the whole frame,
// about a hundred megabytes for a million-move path.
constexpr int kStripPiece = 1 << 14;

QVector3D Centre(const PathBox& box) {
    return {(box.low[0] + box.high[0]) / 2, (box.low[1] + box.high[1]) / 2, (box.low[2] + box.high[2]) / 2};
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

QString VertexPlace(const PathVertex& vertex, bool inches) {
    const double unit = inches ? motion::kMmPerInch : 1.0;
    const int decimals = inches ? 4 : 3;
    const QString z = (vertex.look & path_look::kZHome) != 0
                          ? QStringLiteral("Z home")
                          : QStringLiteral("Z%1").arg(vertex.z / unit, 0, 'f', decimals);
    return QStringLiteral("X%1 Y%2 %3").arg(vertex.x / unit, 0, 'f', decimals).arg(vertex.y / unit, 0, 'f', decimals).arg(z);
}

PathView::PathView(QWidget* parent) : QOpenGLWidget(parent), labels_(new Labels(this)) {
    setObjectName("PathView");
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 200);
    still_.setSingleShot(true);
    still_.setInterval(kStillAfterMs);
    setMouseTracking(true);
    hover_.setSingleShot(true);
    hover_.setInterval(kHoverMs);
    connect(&hover_, &QTimer::timeout, this, [this] {
        const Pick pick = PickAt(lastAt_);
        emit Hovered(pick.line > 0 ? Describe(pick) : QString());
    });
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

// A view the user has not moved follows the pane's size: the review opens
// with the whole path filling the pane, however the window is laid out.
void PathView::resizeGL(int /*width*/, int /*height*/) {
    if (fitted_) Fit();
}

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
        if (!box.empty) {
            // A move straight along the view's depth (a Z move seen from the
            // top) would not show: the view turns to see it.  One in view
            // already leaves the view as it is, the whole path round it.
            const bool edgeOn = SeenEdgeOn(box);
            if (edgeOn) Turn(ViewSide::Iso);
            if (edgeOn || !InView(box)) {
                if (edgeOn && fitted_) Fit();
                if (!InView(box)) {
                    Frame(box, false);
                    Moved();
                }
            }
        }
    }
    update();
}

void PathView::SetMark(long line, const QString& text) {
    markLine_ = line;
    markText_ = line > 0 ? text : QString();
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
    Turn(side);
    Fit();
}

void PathView::Turn(ViewSide side) {
    switch (side) {
        case ViewSide::Top: yaw_ = 0, pitch_ = 0; break;
        case ViewSide::Front: yaw_ = 0, pitch_ = -90; break;
        case ViewSide::Side: yaw_ = -90, pitch_ = -90; break;
        case ViewSide::Iso: yaw_ = -45, pitch_ = -54.7356; break;
    }
}

// Whether every corner of the box shows in the view.
bool PathView::InView(const PathBox& box) const {
    const QRectF view = QRectF(rect()).adjusted(4, 4, -4, -4);
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D at(corner & 1 ? box.high[0] : box.low[0], corner & 2 ? box.high[1] : box.low[1],
                           corner & 4 ? box.high[2] : box.low[2]);
        if (!view.contains(ScreenPoint(at))) return false;
    }
    return true;
}

// Whether the box, which has a size, is seen edge on: all along the view's depth.
bool PathView::SeenEdgeOn(const PathBox& box) const {
    const QMatrix4x4 rotation = Rotation();
    const QVector3D low(box.low[0], box.low[1], box.low[2]), high(box.high[0], box.high[1], box.high[2]);
    const QVector3D seen = rotation.map(high) - rotation.map(low);
    const bool hasSize = (high - low).length() > kSmallestBox;
    return hasSize && std::hypot(seen.x(), seen.y()) <= kSmallestBox;
}

void PathView::Fit() {
    if (scene_ && !scene_->Bounds().empty) Frame(scene_->Bounds(), true);
    fitted_ = true;
    update();
}

void PathView::Moved() {
    fitted_ = false;
    StartMoving();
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
    Moved();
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

// The OSP moves of the unsafe blocks, thick, so that a crash is seen at
// first sight (up to the play-through's line while it plays).
void PathView::DrawUnsafe(Buffers& b) {
    const std::uint32_t shown = playLine_ > 0 ? scene_->VerticesUpTo(Dialect::Osp, playLine_)
                                              : static_cast<std::uint32_t>(b.fullCount);
    glLineWidth(pathview::kUnsafeWidth);
    for (const VertexRange& range : scene_->UnsafeRanges()) {
        if (range.first >= shown) break;
        DrawStrip(b.full, int(range.first), int(std::min(range.end, shown) - range.first), PathColours::Unsafe(), true);
    }
    glLineWidth(1);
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
    if (dialect == Dialect::Osp && !moving) DrawUnsafe(b);
    if (selected_ == 0) return;
    const VertexRange range = scene_->LineVertices(dialect, selected_);
    if (range.Empty()) return;
    const int from = int(std::max<std::uint32_t>(range.first, 1) - 1);
    glLineWidth(kSelectedWidth);
    const QColor chosen = dialect == Dialect::Fanuc ? PathColours::SelectedFanuc() : PathColours::Selected();
    DrawStrip(b.full, from, int(range.end) - from, chosen, true);
    glLineWidth(1);
}

void PathView::resizeEvent(QResizeEvent* event) {
    QOpenGLWidget::resizeEvent(event);
    labels_->setGeometry(rect());
}

}  // namespace mirelto::ui
