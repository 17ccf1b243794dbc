// The picture: a plain SVG 1.1 document, the top view on the left and the
// isometric view on the right, the legend beneath.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "picture/PathPlot.h"
#include "util/JsonText.h"

namespace mirelto {

namespace {

// The page, in SVG user units (pixels).
constexpr double kWidth = 1280, kHeight = 720;
constexpr double kPanelTop = 76, kPanelHeight = 560, kPanelWidth = 608, kPanelGap = 24, kMargin = 20;
constexpr double kPanelInset = 28;  // between a panel's edge and its drawing
constexpr double kLegendTop = kPanelTop + kPanelHeight + 30;

struct Pen {
    const char* colour;
    const char* width;
};
constexpr Pen kFanucPen{"#a3adb9", "4.5"};  // wide and pale, beneath
constexpr Pen kOspPen{"#1a56b8", "1.4"};    // narrow and dark, over it
constexpr const char* kRapidDashes = "6 4";
constexpr const char* kUnsafeColour = "#d7261e";
constexpr const char* kDifferentColour = "#f08c00";

// A projection of the picture's millimetres onto a panel's plane, its
// vertical growing upwards.
struct Flat {
    double across, up;
};
Flat TopView(double x, double y, double /*z*/) { return {x, y}; }
// Seen from the front right, above: X runs down to the right, Y up to the
// right, Z straight up.
Flat IsometricView(double x, double y, double z) {
    return {(x + y) / std::numbers::sqrt2, (y - x + 2 * z) / std::sqrt(6.0)};
}
using Projection = Flat (*)(double, double, double);

struct View {
    const char* caption;
    Projection project;
    const char* axes[3];  // the axes' names as the small cross at its corner shows them
};
constexpr View kViews[] = {{"Top view (X, Y)", TopView, {"X", "Y", ""}},
                           {"Isometric view", IsometricView, {"X", "Y", "Z"}}};

// Text as XML character data: the markup characters escaped, the control
// characters XML forbids left out, and bytes that are not UTF-8 (a file
// name's) as "?".
std::string XmlText(std::string_view text) {
    const bool utf8 = IsValidUtf8(text);
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t') continue;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += (byte >= 0x80 && !utf8) ? '?' : c;
        }
    }
    return out;
}

void AppendNumber(std::string& out, double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    out.append(text, result.ptr);
}

std::string Number(double value) {
    std::string out;
    AppendNumber(out, value);
    return out;
}

// One panel's fit: millimetres, projected, to the page.
class PanelFit {
public:
    PanelFit(Projection project, double left, double zTop) : project_(project), left_(left), zTop_(zTop) {}

    void Take(const PlotPoint& p) {
        const Flat f = Project(p);
        low_ = {std::min(low_.across, f.across), std::min(low_.up, f.up)};
        high_ = {std::max(high_.across, f.across), std::max(high_.up, f.up)};
    }
    // Centres the drawing in the panel, at one scale for both directions.
    void Fit() {
        if (low_.across > high_.across) low_ = high_ = {0, 0};
        const double spanAcross = std::max(high_.across - low_.across, 1e-6);
        const double spanUp = std::max(high_.up - low_.up, 1e-6);
        scale_ = std::min((kPanelWidth - 2 * kPanelInset) / spanAcross, (kPanelHeight - 2 * kPanelInset - 16) / spanUp);
        if (high_.across - low_.across < 1e-6 && high_.up - low_.up < 1e-6) scale_ = 1;
        const double midAcross = (low_.across + high_.across) / 2, midUp = (low_.up + high_.up) / 2;
        centreX_ = left_ + kPanelWidth / 2 - midAcross * scale_;
        centreY_ = kPanelTop + 16 + (kPanelHeight - 16) / 2 + midUp * scale_;
    }
    // The point on the page, to a tenth of a pixel.
    std::pair<double, double> Page(const PlotPoint& p) const {
        const Flat f = Project(p);
        return {std::round((centreX_ + f.across * scale_) * 10) / 10, std::round((centreY_ - f.up * scale_) * 10) / 10};
    }

private:
    Flat Project(const PlotPoint& p) const {
        const double z = p.Has(PlotPoint::kZHome) ? zTop_ + p.z : p.z;
        return project_(p.x, p.y, z);
    }

    Projection project_;
    double left_, zTop_;
    Flat low_{std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    Flat high_{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    double scale_ = 1, centreX_ = 0, centreY_ = 0;
};

// A path's rapids and its feeds (arcs included) as two path data texts;
// a stretch too short to see on the page is left out.
std::array<std::string, 2> PathData(const std::vector<PlotPoint>& points, const PanelFit& fit) {
    using Page = std::pair<double, double>;
    std::array<std::string, 2> data;  // rapids, feeds
    std::array<std::optional<Page>, 2> penAt;  // where each pen's path ends
    auto append = [](std::string& out, char command, const Page& page) {
        out += command;
        AppendNumber(out, page.first);
        out += ' ';
        AppendNumber(out, page.second);
    };
    Page previous{};
    for (size_t i = 0; i < points.size(); ++i) {
        const Page page = fit.Page(points[i]);
        if (i > 0 && !points[i].Has(PlotPoint::kStroke) && page != previous) {
            const size_t pen = points[i].Has(PlotPoint::kRapid) ? 0 : 1;
            if (penAt[pen] != previous) append(data[pen], 'M', previous);
            append(data[pen], 'L', page);
            penAt[pen] = page;
        }
        previous = page;
    }
    return data;
}

void WritePath(const PathPlot::Piece& write, const std::vector<PlotPoint>& points, const PanelFit& fit, const Pen& pen) {
    const std::array<std::string, 2> data = PathData(points, fit);
    write(std::string("<g fill=\"none\" stroke=\"") + pen.colour + "\" stroke-width=\"" + pen.width +
          "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n");
    if (!data[1].empty()) write("<path d=\"" + data[1] + "\"/>\n");
    if (!data[0].empty()) write(std::string("<path stroke-dasharray=\"") + kRapidDashes + "\" d=\"" + data[0] + "\"/>\n");
    write("</g>\n");
}

void WriteMarks(const PathPlot::Piece& write, const std::vector<PathPlot::Mark>& marks, const PanelFit& fit,
                const char* colour) {
    if (marks.empty()) return;
    write(std::string("<g fill=\"") + colour + "\" fill-opacity=\"0.25\" stroke=\"" + colour +
          "\" stroke-width=\"1.6\">\n");
    for (const PathPlot::Mark& mark : marks) {
        const auto [x, y] = fit.Page(mark.at);
        write("<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\"6\"><title>line " +
              std::to_string(mark.line) + "</title></circle>\n");
    }
    write("</g>\n");
}

// A small cross of the axes' directions in the panel's lower left corner.
void WriteAxes(const PathPlot::Piece& write, const View& view, double left) {
    const double ox = left + 30, oy = kPanelTop + kPanelHeight - 24, length = 26;
    const double unit[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    write("<g stroke=\"#59616b\" stroke-width=\"1.2\" font-family=\"sans-serif\" font-size=\"11\" fill=\"#59616b\">\n");
    for (int axis = 0; axis < 3; ++axis) {
        if (*view.axes[axis] == '\0') continue;
        Flat f = view.project(unit[axis][0], unit[axis][1], unit[axis][2]);
        const double norm = std::hypot(f.across, f.up);
        const double x = ox + f.across / norm * length, y = oy - f.up / norm * length;
        write("<line x1=\"" + Number(ox) + "\" y1=\"" + Number(oy) + "\" x2=\"" + Number(x) + "\" y2=\"" + Number(y) +
              "\"/>\n");
        write("<text stroke=\"none\" x=\"" + Number(x + (f.across / norm) * 8 - 3) + "\" y=\"" +
              Number(y - (f.up / norm) * 8 + 4) + "\">" + view.axes[axis] + "</text>\n");
    }
    write("</g>\n");
}

void WriteLegend(const PathPlot::Piece& write, const PathPlot& plot) {
    struct Entry {
        Pen pen;
        bool dashed;
        const char* label;
    };
    const Entry lines[] = {{kFanucPen, false, "FANUC feed"}, {kFanucPen, true, "FANUC rapid"},
                           {kOspPen, false, "OSP feed"},     {kOspPen, true, "OSP rapid"}};
    write("<g font-family=\"sans-serif\" font-size=\"13\" fill=\"#333333\">\n");
    double x = kMargin;
    const double y = kLegendTop;
    for (const Entry& e : lines) {
        write("<line x1=\"" + Number(x) + "\" y1=\"" + Number(y) + "\" x2=\"" + Number(x + 36) + "\" y2=\"" +
              Number(y) + "\" stroke=\"" + e.pen.colour + "\" stroke-width=\"" + e.pen.width + "\"" +
              (e.dashed ? std::string(" stroke-dasharray=\"") + kRapidDashes + "\"" : "") + "/>\n");
        write("<text x=\"" + Number(x + 44) + "\" y=\"" + Number(y + 4.5) + "\">" + e.label + "</text>\n");
        x += 150;
    }
    const struct {
        MotionVerdict verdict;
        const char* colour;
        const char* label;
    } marks[] = {{MotionVerdict::Unsafe, kUnsafeColour, "unsafe"}, {MotionVerdict::Different, kDifferentColour, "different"}};
    for (const auto& m : marks) {
        const long count = plot.Judgements(m.verdict);
        write("<circle cx=\"" + Number(x + 8) + "\" cy=\"" + Number(y) + "\" r=\"6\" fill=\"" + m.colour +
              "\" fill-opacity=\"0.25\" stroke=\"" + m.colour + "\" stroke-width=\"1.6\"/>\n");
        write("<text x=\"" + Number(x + 22) + "\" y=\"" + Number(y + 4.5) + "\">" + m.label + ": " +
              std::to_string(count) + (count == 1 ? " block" : " blocks") + "</text>\n");
        x += 170;
    }
    write("</g>\n");
}

}  // namespace

void PathPlot::WriteSvg(const Piece& write) const {
    // Z home lies above the highest Z the programs reach.
    double zTop = std::numeric_limits<double>::lowest();
    auto noteZ = [&](const PlotPoint& p) {
        if (!p.Has(PlotPoint::kZHome)) zTop = std::max(zTop, static_cast<double>(p.z));
    };
    for (const PlotTrace& trace : traces_) std::for_each(trace.Points().begin(), trace.Points().end(), noteZ);
    zTop = (zTop == std::numeric_limits<double>::lowest() ? 0 : zTop) + kZHomeAbove;

    const std::string title = XmlText(title_);
    write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    write("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Number(kWidth) + "\" height=\"" +
          Number(kHeight) + "\" viewBox=\"0 0 " + Number(kWidth) + " " + Number(kHeight) + "\">\n");
    write("<title>" + title + "</title>\n");
    write("<rect width=\"" + Number(kWidth) + "\" height=\"" + Number(kHeight) + "\" fill=\"#ffffff\"/>\n");
    write("<text x=\"" + Number(kMargin) + "\" y=\"34\" font-family=\"sans-serif\" font-size=\"20\" "
          "font-weight=\"bold\" fill=\"#1b1f24\">" + title + "</text>\n");
    write("<text x=\"" + Number(kMargin) + "\" y=\"56\" font-family=\"sans-serif\" font-size=\"13\" fill=\"#59616b\">"
          "Tool paths: the FANUC program, and the OSP program it was converted to drawn over it</text>\n");
    for (size_t v = 0; v < std::size(kViews); ++v) {
        const View& view = kViews[v];
        const double left = kMargin + static_cast<double>(v) * (kPanelWidth + kPanelGap);
        PanelFit fit(view.project, left, zTop);
        for (const PlotTrace& trace : traces_)
            for (const PlotPoint& p : trace.Points()) fit.Take(p);
        for (const std::vector<Mark>& marks : marks_)
            for (const Mark& m : marks) fit.Take(m.at);
        fit.Fit();
        write("<rect x=\"" + Number(left) + "\" y=\"" + Number(kPanelTop) + "\" width=\"" + Number(kPanelWidth) +
              "\" height=\"" + Number(kPanelHeight) + "\" rx=\"6\" fill=\"#f6f7f9\" stroke=\"#d5d9de\"/>\n");
        write("<text x=\"" + Number(left + 12) + "\" y=\"" + Number(kPanelTop + 22) +
              "\" font-family=\"sans-serif\" font-size=\"14\" fill=\"#3a4048\">" + view.caption + "</text>\n");
        WriteAxes(write, view, left);
        WritePath(write, traces_[0].Points(), fit, kFanucPen);
        WritePath(write, traces_[1].Points(), fit, kOspPen);
        WriteMarks(write, marks_[1], fit, kDifferentColour);
        WriteMarks(write, marks_[0], fit, kUnsafeColour);
    }
    WriteLegend(write, *this);
    write("</svg>\n");
}

std::string PathPlot::Svg() const {
    std::string svg;
    WriteSvg([&](std::string_view piece) { svg += piece; });
    return svg;
}

}  // namespace mirelto
