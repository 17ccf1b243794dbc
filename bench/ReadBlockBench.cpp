// Micro-benchmarks of the per-line path: the interpreter alone, and the
// interpreter with the rules, both with the pass's re-seed pattern.
#include <benchmark/benchmark.h>

#include <vector>

#include "ProgramGenerator.h"
#include "convert/ConversionPass.h"
#include "interp/BlockInterpreter.h"

namespace {

using namespace mirelto;

// The fixed seed gives both benchmarks the same program, and they build it before their timed
// loops.
std::vector<std::string> Lines(long count) {
    bench::ProgramGenerator generator(42);
    std::vector<std::string> lines;
    for (long i = 0; i < count; ++i) lines.push_back(generator.NextLine());
    return lines;
}

// Discards the converted lines but totals their sizes, which gives the benchmark a result that
// depends on the output.
class NullSink : public LineSink {
public:
    void AddLine(std::string_view line) override { bytes += line.size(); }
    void Clear() override {}
    size_t bytes = 0;
};

void BM_ReadBlock(benchmark::State& state) {
    const std::vector<std::string> lines = Lines(20000);
    // Each iteration starts with a fresh interpreter, so no modal state or block history carries
    // over from the one before.
    for (auto _ : state) {
        BlockInterpreter nc;
        long counter = 0;
        for (const std::string& line : lines) {
            if (counter > ConversionPass::kReseedThreshold) {
                std::vector<std::string> recent;
                // The last kReseedDepth blocks are copied out before Reset and read back in their
                // old order, restoring recent context. The start index relies on at least that
                // many blocks being held.
                for (int i = nc.BlockCount() - ConversionPass::kReseedDepth; i < nc.BlockCount(); ++i)
                    recent.emplace_back(nc.GetBlockText(i));
                nc.Reset();
                for (const std::string& text : recent) nc.ReadBlock(text);
                counter = 0;
            }
            nc.ReadBlock(line);
            ++counter;
        }
        benchmark::DoNotOptimize(nc.BlockCount());
    }
    // Counts input lines only; blocks read again after a re-seed add time but no items.
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
BENCHMARK(BM_ReadBlock)->Unit(benchmark::kMillisecond);

void BM_PassWithRules(benchmark::State& state) {
    const std::vector<std::string> lines = Lines(20000);
    for (auto _ : state) {
        BlockInterpreter nc;
        NullSink sink;
        // No re-seed loop is written here, since the pass drives the interpreter itself.
        ConversionPass pass(nc, sink, static_cast<long>(lines.size()));
        long number = 0;
        std::string line;
        for (const std::string& text : lines) {
            line = text;  // the pass's own copy to change, as a reader's buffer is
            pass.Take(line, ++number);
        }
        // Keeps the compiler from treating the byte total, and the work behind it, as unused.
        benchmark::DoNotOptimize(sink.bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(lines.size()));
}
BENCHMARK(BM_PassWithRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
