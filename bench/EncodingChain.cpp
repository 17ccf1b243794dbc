// How often the encoding chain reads generated programs in the right
// encoding, and whether their comments always come out byte for byte.
//
// Programs with Japanese comments (CP932, EUC-JP), Western comments (CP1252)
// and UTF-8 with and without a mark, in three shapes: one short comment in
// a 20-line program, comments only after line 500, comments on many lines.
// "right" means the comments read as the characters that were written;
// "same bytes" that the output holds every comment as the input had it.
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramGenerator.h"
#include "run/ConvertFile.h"
#include "io/Encoding.h"

namespace {

using mirelto::ConvertBytes;
using mirelto::InputEncoding;

const std::vector<std::string> kJapanese = {
    "(加工開始)", "(荒取り φ10エンドミル)", "(仕上げ加工 側面)", "(穴あけ ドリル φ8.5)",
    "(タップ M10)", "(面取り C0.5)", "(工具交換)", "(ワーク座標系 確認すること)",
};
const std::vector<std::string> kWestern = {
    "(ÉBAUCHE FRAISE Ø10)", "(SCHRUPPEN FRÄSER Ø12 MAß 90°)", "(DESBASTE FRESA Ø10 AÑADIR)",
    "(FURAÇÃO Ø8 POSIÇÃO INICIAL)", "(FRÆSER Ø10 DYBDE PÅ 2 MM)", "(Opération de finition, fraise Ø6)",
    "(SMUSSO 45° – PROFONDITÀ 2)", "(Tiefe 5 mm, Drehzahl ändern)",
};

struct Shape {
    const char* name;
    long lines;
    long firstComment;  // the comments go on lines from here (from 1)
    long every;         // one comment every `every` lines; 0: only one
};
const Shape kShapes[] = {
    {"one short comment, 20 lines", 20, 6, 0},
    {"comments after line 500", 600, 501, 10},
    {"comments on many lines", 2000, 3, 4},
};

struct Encoding {
    const char* label;
    const char* name;  // iconv's
    const char* mark;
    const std::vector<std::string>* comments;
};
const Encoding kEncodings[] = {
    {"CP932", "CP932", "", &kJapanese},
    {"EUC-JP", "EUC-JP", "", &kJapanese},
    {"CP1252", "CP1252", "", &kWestern},
    {"UTF-8", "UTF-8", "", &kJapanese},
    {"UTF-8, mark", "UTF-8", "\xEF\xBB\xBF", &kJapanese},
};

std::string Encode(const std::string& text, const char* encoding) {
    mirelto::Encoder encoder(encoding);
    std::string out;
    encoder.Encode(text, out);
    return out;
}

// The program in UTF-8, with comment `sample` (rotating) on the shape's lines.
std::string Program(const Shape& shape, const std::vector<std::string>& comments, size_t sample,
                    std::vector<std::string>& used) {
    mirelto::bench::ProgramGenerator generator(sample + 1);
    std::string text;
    for (long line = 1; line <= shape.lines; ++line) {
        bool comment = line == shape.firstComment ||
                       (shape.every > 0 && line > shape.firstComment && (line - shape.firstComment) % shape.every == 0);
        if (comment) {
            const std::string& c = comments[(sample + used.size()) % comments.size()];
            used.push_back(c);
            text += c + "\n";
        } else {
            std::string next = generator.NextLine();
            // Keep the generator's own comments out: they would be ASCII noise.
            text += (next.find('(') == std::string::npos ? next : "G01X1.") + "\n";
        }
    }
    return text;
}

bool Contains(const std::string& bytes, const std::string& part) { return bytes.find(part) != std::string::npos; }

void Table(const std::string& fallback) {
    std::printf("\nfallback %s\n", fallback.c_str());
    std::printf("| %-12s | %-28s | %5s | %5s | %10s | %s\n", "encoding", "programs", "right", "named", "same bytes",
                "what the chain chose");
    std::printf("|--------------|------------------------------|-------|-------|------------|------\n");
    for (const Encoding& encoding : kEncodings) {
        for (const Shape& shape : kShapes) {
            int right = 0, named = 0, same = 0, total = 0;
            std::string chosen;
            for (size_t sample = 0; sample < encoding.comments->size(); ++sample) {
                std::vector<std::string> comments;
                const std::string utf8 = Program(shape, *encoding.comments, sample, comments);
                const std::string input = encoding.mark + Encode(utf8, encoding.name);
                InputEncoding used;
                const std::string kept = ConvertBytes(input, "P.NC", {"auto", "", fallback}, {}, &used);
                const std::string asUtf8 = ConvertBytes(input, "P.NC", {"auto", "UTF-8", fallback});
                bool allRight = true, allSame = true;
                for (const std::string& c : comments) {
                    allRight = allRight && Contains(asUtf8, c + "\r\n");
                    allSame = allSame && Contains(kept, Encode(c, encoding.name) + "\r\n");
                }
                right += allRight;
                same += allSame;
                named += used.name == encoding.label || (encoding.mark[0] != '\0' && used.name == "UTF-8");
                ++total;
                std::string what = mirelto::DescribeEncoding(used);
                if (!Contains(chosen, what)) chosen += (chosen.empty() ? "" : "; ") + what;
            }
            std::printf("| %-12s | %-28s | %2d/%-2d | %2d/%-2d | %4d/%-5d | %s\n", encoding.label, shape.name, right,
                        total, named, total, same, total, chosen.c_str());
        }
    }
}

}  // namespace

int main() {
    Table("CP1252");
    Table("CP932");
    return 0;
}
