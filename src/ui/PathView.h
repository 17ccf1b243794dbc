// The 3D view of the two tool paths (picture/PathScene.h), drawn with OpenGL
// 3.3 from vertex buffers: rapids dashed, feeds and arcs solid, the blocks
// the motion check found different or unsafe in their colours, the chosen
// block drawn over in its own, each frame's work zero, Z home, the axes and
// a scale.
//
// The projection is orthographic, so that a millimetre is the same length
// everywhere on the screen (the scale bar, the dashes).  Left drag orbits,
// middle or Shift drag pans, the wheel zooms toward the mouse, F or a
// double click fits; a click on a move says its input line.  While the view
// moves it draws the scene's reduced paths, and the whole paths once it has
// been still for kStillAfterMs.
#pragma once

#include <QColor>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLWidget>
#include <QTimer>
#include <QVector3D>
#include <array>
#include <memory>

#include "picture/PathScene.h"

class QPainter;

namespace mirelto::ui {

// The colours of the view, which the pane's legend shows.
struct PathColours {
    static QColor Fanuc() { return QColor(0x1c, 0x5d, 0xb8); }
    static QColor Osp() { return QColor(0x2b, 0x9a, 0x3e); }
    static QColor Different() { return QColor(0xf0, 0x8c, 0x00); }
    static QColor Unsafe() { return QColor(0xe0, 0x1b, 0x24); }
    static QColor Selected() { return QColor(0xb0, 0x2f, 0xd0); }
    // The chosen line on the FANUC path: the same violet, pale, so that the
    // OSP path's (strong) is the one that draws the eye.
    static QColor SelectedFanuc() { return QColor(0xd9, 0xa6, 0xe8); }
    static QColor Tool() { return QColor(0x10, 0x10, 0x10); }
    static QColor Marks() { return QColor(0x70, 0x70, 0x70); }
    static QColor Background() { return QColor(0xfc, 0xfc, 0xfa); }
};

// Where a vertex stands, as the window says it: "X100.000 Y40.000 Z-1.000",
// Z home named; under `inches`, in inches with four decimals.
QString VertexPlace(const PathVertex& vertex, bool inches = false);

// The surface every OpenGL widget of the program asks for; set as the
// default before the QApplication is made.
QSurfaceFormat PathViewFormat();
// Whether an OpenGL context of that format can be had here; `why` says
// what failed when not.
bool PathViewAvailable(QString* why);

enum class ViewSide { Top, Front, Side, Iso };

class PathView : public QOpenGLWidget, protected QOpenGLExtraFunctions {
    Q_OBJECT

public:
    static constexpr int kStillAfterMs = 200;
    static constexpr int kHoverMs = 250;  // the mouse resting this long: the move under it is said

    explicit PathView(QWidget* parent = nullptr);
    ~PathView() override;

    // Shows the scene (none: an empty view), seen from the top and fitted.
    void SetScene(std::shared_ptr<const PathScene> scene);
    const PathScene* Scene() const { return scene_.get(); }

    void SetPathShown(Dialect dialect, bool shown);
    bool PathShown(Dialect dialect) const { return shown_[Index(dialect)]; }
    // Draws the block of input line `line` over the paths (0: none); with
    // `bringIntoView`, moves the view so that the block's moves show.
    void SelectLine(long line, bool bringIntoView);
    long SelectedLine() const { return selected_; }
    // Marks the end of the OSP moves of input line `line` with `text` (the
    // two programs' ends of an unsafe block); 0: no mark.
    void SetMark(long line, const QString& text);
    const QString& MarkText() const { return markText_; }
    // The scale bar's length as last drawn: "20 mm", "0.5 in".
    const QString& ScaleText() const { return scaleText_; }
    // Draws the paths up to the block of input line `line`, with the tool
    // where it leaves them (0: the whole paths, no tool).
    void SetPlayLine(long line);
    long PlayLine() const { return playLine_; }

    void ViewFrom(ViewSide side);
    void Fit();
    // Turns the view as a left drag of (dx, dy) pixels would.
    void Orbit(double dx, double dy);
    // Where a point of the scene shows, in the widget's pixels.
    QPointF ScreenPoint(const QVector3D& point) const;
    // The input line of the move drawn nearest `at`, within a few pixels (0: none).
    long LineAt(const QPoint& at) const { return PickAt(at).line; }
    // The same with the stretch: the path and the vertex it ends at.
    struct Pick {
        long line = 0;
        Dialect dialect = Dialect::Osp;
        std::uint32_t vertex = 0;
    };
    Pick PickAt(const QPoint& at) const;
    // What a picked move is: "line 6, OSP: feed from X100.000 Y0.000 Z-1.000
    // to X100.000 Y80.000 Z-1.000, 80.000 mm" (Z home said as such).
    QString Describe(const Pick& pick) const;
    // Whether the view draws its reduced paths: it moved within kStillAfterMs.
    bool IsMoving() const { return moving_; }
    // Millimetres a pixel, now.
    double MmPerPixel() const { return 1.0 / scale_; }

signals:
    // A click on a move of the block of input line `line`.
    void LineClicked(long line);
    // The same click, with what the move picked is (Describe).
    void MoveClicked(const QString& move);
    void Picked(const mirelto::ui::PathView::Pick& pick);
    // What is under the resting mouse: a move described (Describe), or "".
    void Hovered(const QString& move);
    // OpenGL could not draw: what failed.
    void Failed(const QString& why);

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Labels;
    struct Buffers {
        QOpenGLBuffer full{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer reduced{QOpenGLBuffer::VertexBuffer};
        QOpenGLBuffer arcCentres{QOpenGLBuffer::VertexBuffer};  // read as a buffer texture
        GLuint arcTexture = 0;
        int fullCount = 0, reducedCount = 0;
    };
    static std::size_t Index(Dialect dialect) { return dialect == Dialect::Fanuc ? 0 : 1; }

    QMatrix4x4 Rotation() const;
    QMatrix4x4 Transform() const;
    QVector3D Right() const;
    QVector3D Up() const;
    // Centres the box, and zooms so that it fills the view (`zoomIn`) or
    // only out until it fits.
    void Frame(const PathBox& box, bool zoomIn);
    void StartMoving();  // draws the reduced paths until the view has been still a while
    void Moved();        // the user or a chosen line moved the view: a resize no longer refits it
    void Turn(ViewSide side);                    // the angles of a side, the framing kept
    bool SeenEdgeOn(const PathBox& box) const;   // all of a box with a size along the view's depth
    bool InView(const PathBox& box) const;       // every corner of the box on the screen
    void Upload();
    void DrawPath(Dialect dialect, bool moving);
    void DrawMarks();
    void DrawStrip(QOpenGLBuffer& buffer, int first, int count, const QColor& colour, bool oneColour);
    void DrawUnsafe(Buffers& b);
    void DrawMark(QPainter& painter);
    bool ArcFarFrom(Dialect dialect, const PathVertex& from, const PathVertex& to, const QPointF& target,
                    double reach) const;
    void DrawLabels();
    void Fail(const QString& why);

    QWidget* labels_;  // a Labels, painted by DrawLabels
    QTimer hover_;  // the mouse resting over the view: the move under it is picked
    long markLine_ = 0;
    QString markText_;
    QString scaleText_;
    std::shared_ptr<const PathScene> scene_;
    bool uploadPending_ = false;
    bool ready_ = false;  // OpenGL set up
    // Links the program of a vertex shader, a geometry shader (or none) and the fragment shader.
    bool Build(QOpenGLShaderProgram& program, const char* vertex, const char* geometry);
    // Binds the program with the view's uniforms; DrawStrip draws with it.
    void Use(QOpenGLShaderProgram& program);
    void BindVertices(QOpenGLBuffer& buffer);

    QOpenGLShaderProgram straight_, arcs_;  // every stretch straight; arcs bent (while still)
    QOpenGLShaderProgram* active_ = nullptr;
    QOpenGLVertexArrayObject vao_;
    std::array<Buffers, 2> buffers_;  // FANUC, OSP
    QOpenGLBuffer marks_{QOpenGLBuffer::VertexBuffer};
    std::array<bool, 2> shown_{true, true};
    long selected_ = 0;
    long playLine_ = 0;

    QVector3D target_;
    double yaw_ = 0, pitch_ = 0;  // degrees
    double scale_ = 1;            // pixels a millimetre
    bool moving_ = false;
    bool fitted_ = true;  // the view shows the whole path as Fit framed it: a resize fits it again
    QTimer still_;
    QPoint pressAt_, lastAt_;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    bool dragged_ = false;
};

}  // namespace mirelto::ui
