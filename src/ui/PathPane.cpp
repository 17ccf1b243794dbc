#include "ui/PathPane.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSlider>
#include <QVBoxLayout>

#include "picture/ReviewPath.h"

namespace mirelto::ui {

namespace {

// "X 0.000 … 100.000 · Y 0.000 … 80.000 · Z -1.000 … 50.000 and Z home":
// where one path goes in the work frames.
QString PathExtentsText(const PathExtents& e) {
    QStringList axes;
    for (int axis = 0; axis < 3; ++axis) {
        const auto a = static_cast<std::size_t>(axis);
        if (!e.any[a]) continue;
        axes << QStringLiteral("%1 %2 … %3")
                    .arg(QChar("XYZ"[axis]))
                    .arg(double(e.low[a]), 0, 'f', 3)
                    .arg(double(e.high[a]), 0, 'f', 3);
    }
    QString text = axes.join(QStringLiteral(" · "));
    if (e.zHome) text += QStringLiteral(" and Z home");
    return text;
}

QString ExtentsText(const PathScene& scene) {
    return QStringLiteral("<small>FANUC: %1<br>OSP: %2 (mm)</small>")
        .arg(PathExtentsText(scene.Extents(Dialect::Fanuc)), PathExtentsText(scene.Extents(Dialect::Osp)));
}

// Where the FANUC tool stands once the block of `line` has moved: ", X100.000
// Y40.000 Z-1.000 mm" (inches under G20), Z home said as such.
QString ToolPlace(const PathScene& scene, long line) {
    const std::uint32_t count = scene.VerticesUpTo(Dialect::Fanuc, line);
    if (count == 0) return {};
    const PathVertex& at = scene.Vertices(Dialect::Fanuc)[count - 1];
    return QStringLiteral(", %1 %2").arg(VertexPlace(at, scene.InInches()),
                                         scene.InInches() ? QStringLiteral("in") : QStringLiteral("mm"));
}

// How often Play steps on to the next moving block.
constexpr int kPlayStepMs = 120;

// The play-through slider: Page Down goes forward through the program and
// Page Up back, as in a document (a plain slider has them the other way).
class PlaySlider : public QSlider {
public:
    explicit PlaySlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_PageDown) return triggerAction(SliderPageStepAdd);
        if (event->key() == Qt::Key_PageUp) return triggerAction(SliderPageStepSub);
        QSlider::keyPressEvent(event);
    }
};

constexpr int kProgressEveryMs = 50;

QString Swatch(const QColor& colour, const QString& text, bool dashed = false) {
    return QStringLiteral("<span style='color:%1'>%2</span>&nbsp;%3")
        .arg(colour.name(), dashed ? QStringLiteral("- - -") : QStringLiteral("&#9472;&#9472;&#9472;"), text);
}

}  // namespace

PathPane::PathPane(std::shared_ptr<const Review> review, std::string inputEncoding, std::string outputEncoding,
                   QWidget* parent)
    : QWidget(parent) {
    setObjectName("PathPane");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BuildControls());

    Pages = new QStackedWidget(this);
    auto* waiting = new QWidget(Pages);
    auto* waitingLayout = new QVBoxLayout(waiting);
    waitingLayout->addStretch();
    waitingLayout->addWidget(new QLabel(QStringLiteral("Drawing the tool paths…"), waiting), 0, Qt::AlignHCenter);
    Progress = new QProgressBar(waiting);
    Progress->setObjectName("PathProgress");
    waitingLayout->addWidget(Progress);
    waitingLayout->addStretch();
    Pages->addWidget(waiting);
    Message = new QLabel(Pages);
    Message->setObjectName("PathMessage");
    Message->setWordWrap(true);
    Message->setAlignment(Qt::AlignCenter);
    Pages->addWidget(Message);
    layout->addWidget(Pages, 1);
    layout->addWidget(BuildLegend());
    Hovered = new QLabel(this);
    Hovered->setObjectName("PathHovered");
    Hovered->setWordWrap(true);
    layout->addWidget(Hovered);
    Picked = new QLabel(this);
    Picked->setObjectName("PathPicked");
    Picked->setWordWrap(true);
    layout->addWidget(Picked);
    Extents = new QLabel(this);
    Extents->setObjectName("PathExtents");
    Extents->setWordWrap(true);
    layout->addWidget(Extents);

    auto* playRow = new QHBoxLayout;
    Play = new PlaySlider(this);
    Play->setObjectName("PathPlay");
    Play->setToolTip(QStringLiteral("The path up to a line: drag, or use the arrow keys, Page Up/Down, Home and End"));
    Play->setEnabled(false);
    PlayLabel = new QLabel(QStringLiteral("whole path"), this);
    PlayLabel->setMinimumWidth(PlayLabel->fontMetrics().horizontalAdvance(QStringLiteral("up to line 00000000")));
    PlayLabel->setWordWrap(true);
    playRow->addWidget(new QLabel(QStringLiteral("Play through:"), this));
    Playing = new QToolButton(this);
    Playing->setObjectName("PathPlaying");
    Playing->setText(QStringLiteral("Play"));
    Playing->setCheckable(true);
    Playing->setEnabled(false);
    Playing->setToolTip(QStringLiteral("Steps through the moving blocks by itself; again to pause"));
    playRow->addWidget(Playing);
    playRow->addWidget(Play, 1);
    playTimer_.setInterval(kPlayStepMs);
    connect(&playTimer_, &QTimer::timeout, this, [this] {
        if (Play->value() >= Play->maximum()) return Playing->setChecked(false);
        Play->setValue(Play->value() + 1);
    });
    connect(Playing, &QToolButton::toggled, this, [this](bool on) {
        Playing->setText(on ? QStringLiteral("Pause") : QStringLiteral("Play"));
        if (on && Play->value() >= Play->maximum()) Play->setValue(0);
        on ? playTimer_.start() : playTimer_.stop();
    });
    playRow->addWidget(PlayLabel);
    layout->addLayout(playRow);
    connect(Play, &QSlider::valueChanged, this, &PathPane::PlayTo);

    // The build starts before OpenGL is asked for: making a context takes a
    // while, and the scene does not need one.
    review_ = review;
    StartBuild(std::move(review), std::move(inputEncoding), std::move(outputEncoding));
    QString why;
    if (!PathViewAvailable(&why)) {
        Unavailable(why);
        return;
    }
    View = new PathView(Pages);
    Pages->addWidget(View);
    connect(View, &PathView::Failed, this, &PathPane::Unavailable);
    connect(View, &PathView::MoveClicked, Picked, [this](const QString& move) {
        if (!MeasureButton->isChecked()) Picked->setText(move);
    });
    connect(View, &PathView::Picked, this, &PathPane::Measure);
    connect(View, &PathView::Hovered, this, [this](const QString& move) {
        Hovered->setText(move.isEmpty() ? QString() : QStringLiteral("Under the mouse: ") + move);
    });
    connect(MeasureButton, &QToolButton::toggled, this, [this](bool on) {
        measureFrom_.reset();
        if (on) Picked->setText(QStringLiteral("Measure: click the first move."));
    });
    connect(View, &PathView::LineClicked, this, [this](long line) {
        chosen_ = line;
        emit LineChosen(line);
    });
    connect(TopButton, &QToolButton::clicked, View, [this] { View->ViewFrom(ViewSide::Top); });
    connect(FrontButton, &QToolButton::clicked, View, [this] { View->ViewFrom(ViewSide::Front); });
    connect(SideButton, &QToolButton::clicked, View, [this] { View->ViewFrom(ViewSide::Side); });
    connect(IsoButton, &QToolButton::clicked, View, [this] { View->ViewFrom(ViewSide::Iso); });
    connect(FitButton, &QToolButton::clicked, View, &PathView::Fit);
    connect(FanucShown, &QCheckBox::toggled, View, [this](bool on) { View->SetPathShown(Dialect::Fanuc, on); });
    connect(OspShown, &QCheckBox::toggled, View, [this](bool on) { View->SetPathShown(Dialect::Osp, on); });
}

PathPane::~PathPane() {
    cancelled_ = true;
    if (worker_.joinable()) worker_.join();
}

QWidget* PathPane::BuildControls() {
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    // Tool buttons, as narrow as their words: the pane fits beside the
    // programs on a small screen.
    auto button = [&](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(controls);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setObjectName(name);
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    TopButton = button("PathTop", QStringLiteral("Top"), QStringLiteral("Seen from above: X right, Y up"));
    FrontButton = button("PathFront", QStringLiteral("Front"), QStringLiteral("Seen from the front: X right, Z up"));
    SideButton = button("PathSide", QStringLiteral("Side"), QStringLiteral("Seen from the right: Y right, Z up"));
    IsoButton = button("PathIso", QStringLiteral("Iso"), QStringLiteral("Isometric"));
    FitButton = button("PathFit", QStringLiteral("Fit"),
                       QStringLiteral("The whole path in view (F, or a double click on the view)"));
    row->addStretch();
    MeasureButton = button("PathMeasure", QStringLiteral("Measure"),
                           QStringLiteral("Click two moves: the distance between their ends"));
    MeasureButton->setCheckable(true);
    FanucShown = new QCheckBox(QStringLiteral("FANUC"), controls);
    FanucShown->setObjectName("PathFanucShown");
    OspShown = new QCheckBox(QStringLiteral("OSP"), controls);
    OspShown->setObjectName("PathOspShown");
    for (QCheckBox* box : {FanucShown, OspShown}) {
        box->setChecked(true);
        row->addWidget(box);
    }
    return controls;
}

QWidget* PathPane::BuildLegend() {
    auto* legend = new QLabel(this);
    legend->setObjectName("PathLegend");
    legend->setWordWrap(true);
    legend->setText(QStringList{Swatch(PathColours::Fanuc(), QStringLiteral("FANUC")),
                                Swatch(PathColours::Osp(), QStringLiteral("OSP")),
                                Swatch(PathColours::Marks(), QStringLiteral("rapid"), true),
                                Swatch(PathColours::Different(), QStringLiteral("different")),
                                Swatch(PathColours::Unsafe(), QStringLiteral("unsafe")),
                                Swatch(PathColours::Selected(), QStringLiteral("chosen line"))}
                        .join(QStringLiteral("&nbsp;&nbsp; ")) +
                    QStringLiteral("<br><small>Drag to orbit, Shift or middle drag to pan, wheel to zoom, "
                                   "click a move to find its line.</small>"));
    return legend;
}

void PathPane::StartBuild(std::shared_ptr<const Review> review, std::string inputEncoding, std::string outputEncoding) {
    lineCount_ = static_cast<long>(review->OutputEnds().size());
    Progress->setRange(0, static_cast<int>(std::max(1L, lineCount_)));
    progressTimer_.setInterval(kProgressEveryMs);
    connect(&progressTimer_, &QTimer::timeout, this,
            [this] { Progress->setValue(static_cast<int>(std::min(linesRead_.load(), lineCount_))); });
    progressTimer_.start();
    worker_ = std::thread([this, review = std::move(review), inputEncoding = std::move(inputEncoding),
                           outputEncoding = std::move(outputEncoding)] {
        std::shared_ptr<const PathScene> scene;
        QString failure;
        try {
            scene = BuildReviewPath(*review, inputEncoding, outputEncoding, cancelled_, &linesRead_);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (cancelled_) return;
        QMetaObject::invokeMethod(
            this, [this, scene, failure] { Built(scene, failure); }, Qt::QueuedConnection);
    });
}

void PathPane::Built(std::shared_ptr<const PathScene> scene, const QString& failure) {
    progressTimer_.stop();
    if (worker_.joinable()) worker_.join();
    if (Pages->currentWidget() == Message) return;  // OpenGL failed meanwhile: the pane said so
    if (!scene) return Unavailable(failure);
    View->SetScene(scene);
    Extents->setText(ExtentsText(*scene));
    // The slider steps through the blocks that move: a comment, a blank line
    // or a spindle word shows nothing new.
    playLines_.clear();
    for (long block = 0; block < scene->BlockCount(); ++block) {
        const long line = scene->BlockLine(block);
        if (!scene->LineVertices(Dialect::Fanuc, line).Empty() || !scene->LineVertices(Dialect::Osp, line).Empty())
            playLines_.push_back(line);
    }
    const int steps = static_cast<int>(playLines_.size());
    Play->setRange(0, steps);
    Play->setPageStep(std::max(1, steps / 50));
    Play->setEnabled(steps > 0);
    Playing->setEnabled(steps > 0);
    Pages->setCurrentWidget(View);
    emit Settled();
}

void PathPane::Unavailable(const QString& why) {
    cancelled_ = true;  // a scene still being built would never be drawn
    progressTimer_.stop();
    Message->setText(QStringLiteral("The tool paths cannot be drawn here (%1). The rest of the review works without "
                                    "them.")
                         .arg(why));
    Pages->setCurrentWidget(Message);
    Play->setEnabled(false);
    Playing->setEnabled(false);
    for (QWidget* control : std::initializer_list<QWidget*>{TopButton, FrontButton, SideButton, IsoButton, FitButton,
                                                            MeasureButton, FanucShown, OspShown})
        control->setEnabled(false);
    emit Settled();
}

// The ends of two moves clicked in turn, while Measure is down: the
// distance between them and along each axis.
void PathPane::Measure(const PathView::Pick& pick) {
    if (!MeasureButton->isChecked()) return;
    const PathVertex& end = View->Scene()->Vertices(pick.dialect)[pick.vertex];
    const std::array<float, 3> at{end.x, end.y, end.z};
    if ((end.look & path_look::kZHome) != 0) {
        Picked->setText(QStringLiteral("Measure: that move ends at Z home, which is no number of millimetres; "
                                       "click another."));
        return;
    }
    if (!measureFrom_) {
        measureFrom_ = at;
        Picked->setText(QStringLiteral("Measure: from %1; click the second move.").arg(VertexPlace(end)));
        return;
    }
    const std::array<float, 3>& from = *measureFrom_;
    const double dx = at[0] - from[0], dy = at[1] - from[1], dz = at[2] - from[2];
    Picked->setText(QStringLiteral("Measure: %1 mm (\u0394X %2, \u0394Y %3, \u0394Z %4)")
                        .arg(std::hypot(dx, dy, dz), 0, 'f', 3)
                        .arg(dx, 0, 'f', 3).arg(dy, 0, 'f', 3).arg(dz, 0, 'f', 3));
    measureFrom_.reset();
}

void PathPane::PlayTo(int block) {
    if (View == nullptr || View->Scene() == nullptr) return;
    const long line = block > 0 ? playLines_[static_cast<std::size_t>(block - 1)] : 0;
    View->SetPlayLine(line);
    PlayLabel->setText(line > 0 ? QStringLiteral("up to line %1").arg(line) + ToolPlace(*View->Scene(), line)
                                : QStringLiteral("whole path"));
    if (line == 0) return;
    chosen_ = line;
    emit LineChosen(line);
}

void PathPane::ShowLine(long line) {
    if (View == nullptr) return;
    View->SelectLine(line, line != chosen_);
    // An unsafe block chosen is marked with the two programs' ends.
    const MotionFinding* finding = review_->Motion().FindingOf(line);
    const bool unsafe = finding != nullptr && finding->verdict == MotionVerdict::Unsafe;
    View->SetMark(unsafe ? line : 0, unsafe ? QString::fromStdString(MotionMarkText(finding->facts)) : QString());
    chosen_ = 0;
}

}  // namespace mirelto::ui
