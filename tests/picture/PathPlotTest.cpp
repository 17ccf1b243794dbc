#include "picture/PathPlot.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <cmath>
#include <memory>

#include "PassHarness.h"
#include "run/ConversionWatcher.h"

namespace mirelto {
namespace {

// Converts the program with a plot watching the motion check; gives the plot.
std::unique_ptr<PathPlot> Plot(const std::vector<std::string>& input, const std::string& title) {
    auto plot = std::make_unique<PathPlot>(title);
    std::unique_ptr<MotionCheck> check;
    BlockInterpreter nc;
    testing::VectorSink sink;
    ConversionPass pass(nc, sink, testing::LastContentLine(input));
    pass.SetWatcher(ConversionWatcher(nullptr, false, plot.get(), check));
    long number = 0;
    for (const std::string& line : input) testing::Feed(pass, line, ++number);
    return plot;
}

// The SVG parsed by libxml2, asked with XPath in the SVG namespace.
class SvgDocument {
public:
    explicit SvgDocument(const std::string& svg)
        : doc_(xmlReadMemory(svg.data(), static_cast<int>(svg.size()), "plot.svg", nullptr, XML_PARSE_NONET)) {
        if (doc_ == nullptr) return;
        context_ = xmlXPathNewContext(doc_);
        xmlXPathRegisterNs(context_, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
    }
    ~SvgDocument() {
        if (context_ != nullptr) xmlXPathFreeContext(context_);
        if (doc_ != nullptr) xmlFreeDoc(doc_);
    }
    bool Parsed() const { return doc_ != nullptr; }
    std::string Text(const char* xpath) const {
        const auto result = Evaluate(xpath);
        return result->stringval == nullptr ? "" : reinterpret_cast<const char*>(result->stringval);
    }

private:
    struct Free {
        void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
    };
    std::unique_ptr<xmlXPathObject, Free> Evaluate(const char* xpath) const {
        std::unique_ptr<xmlXPathObject, Free> result(xmlXPathEvalExpression(BAD_CAST xpath, context_));
        return std::unique_ptr<xmlXPathObject, Free>(xmlXPathConvertString(xmlXPathObjectCopy(result.get())));
    }
    xmlDoc* doc_;
    xmlXPathContext* context_ = nullptr;
};

// The two views each draw both programs' paths (a group each), rapids
// dashed and feeds solid; the G53 line is marked unsafe; the name is text.
TEST(PathPlot, ASmallProgramsPicture) {
    const std::unique_ptr<PathPlot> plot = Plot(
        {"%", "O1000", "G90G54G00X5.Y5.", "G43H01Z50.", "G01Z-2.F100", "G02X20.Y5.R10.", "G53G00Z-50.", "M30", "%"},
        "A&B <1>.NC");
    const std::string svg = plot->Svg();
    const SvgDocument doc(svg);
    ASSERT_TRUE(doc.Parsed()) << svg;
    EXPECT_EQ(doc.Text("string(/s:svg/s:title)"), "A&B <1>.NC");
    const char* counts[][2] = {
        {"count(//s:g[s:path])", "4"},                                   // two programs in two views
        {"count(//s:g[s:path[@stroke-dasharray]][s:path[not(@stroke-dasharray)]])", "4"},
        {"count(//s:circle[s:title='line 7'])", "2"},                   // the G53 line, in each view
        {"count(//s:circle/s:title)", "2"},                             // and no other block
    };
    for (const auto& [xpath, expected] : counts) EXPECT_EQ(doc.Text(xpath), expected) << xpath << "\n" << svg;
    ASSERT_EQ(plot->Marks(MotionVerdict::Unsafe).size(), 1u);
    EXPECT_EQ(plot->Judgements(MotionVerdict::Unsafe), 1);
}

// An arc is drawn along its circle, not as its chord.
TEST(PathPlot, AFullCircleIsDrawnRound) {
    const std::unique_ptr<PathPlot> plot = Plot({"G90G54G00X10.Y0Z0", "G02I-10.F100", "M30"}, "circle");
    int onCircle = 0;
    for (const PlotPoint& p : plot->Path(Dialect::Osp))
        if (!p.Has(PlotPoint::kZHome) && std::fabs(std::hypot(p.x, p.y) - 10.0) < 1e-3) ++onCircle;
    EXPECT_GE(onCircle, 12);
}

// However long the program, the plot keeps what a picture can show: a
// bounded number of points, and an SVG of a few megabytes at most.
TEST(PathPlot, ALongProgramIsReducedToAPicture) {
    PathPlot plot("long");
    motion::MotionModel fanuc(Dialect::Fanuc), osp(Dialect::Osp);
    constexpr long kLines = 200000;
    char line[64];
    for (long n = 1; n <= kLines; ++n) {
        // A spiral that never comes back to a point it passed.
        const double turn = static_cast<double>(n) / 40.0, radius = 1.0 + static_cast<double>(n) / 1000.0;
        std::snprintf(line, sizeof line, "G90G54G01X%.3fY%.3fZ%.3fF100", radius * std::cos(turn),
                      radius * std::sin(turn), -static_cast<double>(n % 7));
        for (const motion::Move& move : fanuc.Feed(line, n)) plot.Moved(Dialect::Fanuc, move);
        for (const motion::Move& move : osp.Feed(line, n)) plot.Moved(Dialect::Osp, move);
        plot.Judged(n, MotionVerdict::Same);
    }
    EXPECT_LE(plot.Path(Dialect::Fanuc).size(), PathPlot::kMaxPoints);
    EXPECT_LT(plot.Svg().size(), 3u << 20);
}

}  // namespace
}  // namespace mirelto
