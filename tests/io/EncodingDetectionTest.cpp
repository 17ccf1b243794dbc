#include "io/EncodingDetection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "run/ConvertFile.h"
#include "util/Errors.h"

namespace mirelto {
namespace {

// A 20-line program with one comment line.
std::string Program(const std::string& comment) {
    std::string text = "%\nO0001\nG90G54G00X0.Y0.\n" + comment + "\n";
    for (int i = 0; i < 15; ++i) text += "G01X" + std::to_string(i) + ".Y1.\n";
    return text + "M30\n%\n";
}

// Text of 16-bit characters (ASCII, or "\u" escapes of two bytes high
// first), without a byte-order mark.
std::string Utf16(bool littleEndian, const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char high = '\0', low = text[i];
        if (text.compare(i, 2, "\\u") == 0) {
            high = static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            low = static_cast<char>(std::stoi(text.substr(i + 4, 2), nullptr, 16));
            i += 5;
        }
        out += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return out;
}

// Comments long enough for the detector, in CP932, EUC-JP and CP1252 bytes.
const std::string kCp932 =
    "(\x89\xC1\x8D\x48\x8A\x4A\x8E\x6E \x8D\x72\x8E\xE6\x82\xE8 \x83\x47\x83\x93\x83\x68\x83\x7E\x83\x8B "
    "\x8E\x64\x8F\xE3\x82\xB0\x89\xC1\x8D\x48)";  // (加工開始 荒取り エンドミル 仕上げ加工)
const std::string kEucJp =
    "(\xB2\xC3\xB9\xA9\xB3\xAB\xBB\xCF \xB9\xD3\xBC\xE8\xA4\xEA \xA5\xA8\xA5\xF3\xA5\xC9\xA5\xDF\xA5\xEB "
    "\xBB\xC5\xBE\xE5\xA4\xB2\xB2\xC3\xB9\xA9)";
const std::string kCp1252Short = "(\xD8" "10)";  // (Ø10)
const std::string kFrench = "(\xD8" "10 FRAISE \xC0 SURFACER - PROFONDEUR 2\xB0 \xC9" "BAUCHE)";

TEST(EncodingChainTest, EachStep) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string fallback;
        InputEncoding expected;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" + Program("(\xE5\x8A\xA0)"), "CP1252", {"UTF-8", EncodingSource::ByteOrderMark}},
        {"UTF-16LE mark", std::string("\xFF\xFEG\0", 4), "CP1252", {"UTF-16LE", EncodingSource::ByteOrderMark}},
        {"UTF-16BE mark", std::string("\xFE\xFF\0G", 4), "CP1252", {"UTF-16BE", EncodingSource::ByteOrderMark}},
        {"UTF-16LE without mark", Utf16(true, Program("(FACE)")), "CP932", {"UTF-16LE", EncodingSource::Detected}},
        {"UTF-16BE without mark", Utf16(false, Program("(FACE)")), "CP932", {"UTF-16BE", EncodingSource::Detected}},
        {"one character", Utf16(true, "%"), "CP932", {"UTF-16LE", EncodingSource::Detected}},
        // 加工 and ideographic blanks: a zero low byte now and then.
        {"UTF-16LE with a Japanese comment",
         Utf16(true, Program("(\\u52A0\\u5DE5\\u3000\\u3000\\u52A0)")), "CP932",
         {"UTF-16LE", EncodingSource::Detected}},
        {"UTF-16 cut in a character", Utf16(true, "G01\n") + "X", "CP1252", {"UTF-8", EncodingSource::ValidUtf8}},
        {"zeros throughout", std::string(8, '\0'), "CP1252", {"UTF-8", EncodingSource::ValidUtf8}},
        {"empty", "", "CP1252", {"UTF-8", EncodingSource::ValidUtf8}},
        {"plain ASCII", Program("(FACE)"), "CP932", {"UTF-8", EncodingSource::ValidUtf8}},
        {"UTF-8 without mark", Program("(\xE5\x8A\xA0\xE5\xB7\xA5)"), "CP932", {"UTF-8", EncodingSource::ValidUtf8}},
        {"CP932", Program(kCp932), "CP1252", {"CP932", EncodingSource::Detected}},
        {"EUC-JP", Program(kEucJp), "CP1252", {"EUC-JP", EncodingSource::Detected}},
        {"CP1252", Program(kCp1252Short), "EUC-JP", {"CP1252", EncodingSource::Detected}},
        // The detector takes this for IBM852; an 8-bit guess yields to an
        // 8-bit fallback that fits, but not to a multi-byte one.
        {"8-bit guess, 8-bit fallback", Program(kFrench), "CP1252", {"CP1252", EncodingSource::Fallback}},
        // The shop's code page wins over an 8-bit guess whenever it reads the
        // whole program, even where the guess was right.
        {"8-bit guess, CP932 fallback", Program(kFrench), "CP932", {"CP932", EncodingSource::Fallback}},
        // Too little for the detector to guess; the fallback decodes it.
        {"short CP932", Program("(\x89\xC1\x8D\x48)"), "CP932", {"CP932", EncodingSource::Fallback}},
        {"short CP932 the detector takes for 8-bit", Program("M30(\x8FI\x97\xB9)"), "CP932",
         {"CP932", EncodingSource::Fallback}},
        // Neither a guess nor the fallback decodes 0x81 0x7F.
        {"nothing fits", Program("(\x81\x7F\x81)"), "CP932", {"ISO-8859-1", EncodingSource::LastResort}},
    };
    for (const Case& c : cases) {
        InputEncoding got = DetectEncoding(c.bytes, c.fallback);
        EXPECT_EQ(got.name, c.expected.name) << c.what;
        EXPECT_EQ(got.source, c.expected.source) << c.what;
    }
}

// The zero bytes that make UTF-16 of NC text, and those that do not.
// A comment whose every byte above ASCII is the last of an 8-byte word of
// the file (CP932 characters whose second byte is ASCII, spaced so): the
// detector is fed its lines, as it is fed those of any other comment.
TEST(EncodingChainTest, HighBytesAnywhereInAWordAreSeen) {
    // アカタミキニヌコシス
    const std::string characters[] = {"\x83\x41", "\x83\x4A", "\x83\x5E", "\x83\x7E", "\x83\x4C",
                                      "\x83\x69", "\x83\x6E", "\x83\x52", "\x83\x54", "\x83\x58"};
    std::string program;
    size_t next = 0;
    for (int line = 0; line < 12; ++line) {
        program += "G01X1.(";
        while (program.size() % 8 != 7) program += 'A';
        for (int k = 0; k < 6; ++k) program += characters[next++ % std::size(characters)] + (k < 5 ? "      " : "");
        program += ")\n";
    }
    for (size_t i = 0; i < program.size(); ++i) {
        if (static_cast<unsigned char>(program[i]) >= 0x80) {
            ASSERT_EQ(i % 8, 7u) << i;
        }
    }
    const InputEncoding got = DetectEncoding(program, "CP1252");
    EXPECT_EQ(got.name, "CP932");
    EXPECT_EQ(got.source, EncodingSource::Detected);
}

// A file that ends inside a UTF-8 character is not valid UTF-8, however
// valid what comes before.
TEST(EncodingChainTest, AFileEndingInsideACharacterIsNotValidUtf8) {
    for (const std::string& end : {std::string("\xE5"), std::string("\xE5\x8A"), std::string("\xF0\x9F\x98")}) {
        const InputEncoding got = DetectEncoding(Program("(\xE5\x8A\xA0\xE5\xB7\xA5)") + "(" + end, "CP1252");
        EXPECT_NE(got.source, EncodingSource::ValidUtf8) << got.name;
    }
}

TEST(EncodingChainTest, Utf16WithoutMark) {
    struct Case {
        const char* what;
        std::string sample;
        const char* expected;
    } cases[] = {
        {"LE", Utf16(true, "G01X1.\n"), "UTF-16LE"},
        {"BE", Utf16(false, "G01X1.\n"), "UTF-16BE"},
        {"half ASCII", Utf16(true, "(\\u52A0)"), "UTF-16LE"},
        {"mostly Japanese", Utf16(true, "(\\u52A0\\u5DE5\\u52A0)"), ""},
        {"ideographic blanks in one of ten", Utf16(true, "G01X1.Y(\\u3000)"), "UTF-16LE"},
        {"ideographic blanks in more", Utf16(true, "G1(\\u3000)"), ""},
        {"UTF-32LE", std::string("G\0\0\0" "1\0\0\0" "\n\0\0\0", 12), ""},
        {"zeros throughout", std::string(8, '\0'), ""},
        {"ASCII", "G01X1.\n", ""},
        {"one byte", "G", ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16WithoutMark(c.sample), c.expected) << c.what;
}

// A Japanese comment far into a long program is found all the same.
TEST(EncodingChainTest, LooksAtTheWholeFile) {
    std::string text;
    for (int i = 0; i < 60000; ++i) text += "G01X" + std::to_string(i % 100) + ".Y1.\n";
    text += kCp932 + "\nM30\n";
    InputEncoding got = DetectEncoding(text, "CP1252");
    EXPECT_EQ(got.name, "CP932");
    EXPECT_EQ(got.source, EncodingSource::Detected);
}

TEST(EncodingChainTest, ForcedEncodingYieldsOnlyToAMark) {
    EXPECT_EQ(ForcedEncoding(Program(kCp932), "EUC-JP").name, "EUC-JP");
    EXPECT_EQ(ForcedEncoding(Program(kCp932), "EUC-JP").source, EncodingSource::Chosen);
    EXPECT_EQ(ForcedEncoding("\xEF\xBB\xBFG01\n", "CP932").source, EncodingSource::ByteOrderMark);
}

TEST(EncodingChainTest, NamesAndLabels) {
    EXPECT_EQ(DescribeEncoding({"CP932", EncodingSource::Detected}), "CP932, detected");
    EXPECT_EQ(DescribeEncoding({"CP1252", EncodingSource::Fallback}), "CP1252, fallback");
    EXPECT_EQ(DescribeEncoding({"ISO-8859-1", EncodingSource::LastResort}), "ISO-8859-1, last resort");
    EXPECT_EQ(DescribeEncoding({"UTF-16LE", EncodingSource::ByteOrderMark}), "UTF-16LE, byte-order mark");
    EXPECT_EQ(DescribeEncoding(DetectEncoding(Utf16(false, "G01\n"), "CP1252")), "UTF-16BE, detected");
    EXPECT_EQ(DescribeEncoding({"EUC-JP", EncodingSource::Chosen}), "EUC-JP, chosen");
    struct {
        const char* locale;
        const char* fallback;
    } locales[] = {{"ja_JP.UTF-8", "CP932"}, {"ja", "CP932"}, {"ja_JP", "CP932"}, {"C", "CP1252"},
                   {"de_DE.UTF-8", "CP1252"}, {"", "CP1252"}, {"jam", "CP1252"}};
    for (const auto& l : locales) EXPECT_EQ(FallbackForLocale(l.locale), l.fallback) << l.locale;
    EXPECT_EQ(PreferredEncodingName("SHIFT_JIS"), "CP932");
    EXPECT_EQ(PreferredEncodingName("windows-1252"), "CP1252");
    EXPECT_EQ(PreferredEncodingName("EUC-JP"), "EUC-JP");
    EXPECT_TRUE(IsAutoEncoding("AUTO"));
    EXPECT_FALSE(IsAutoEncoding("UTF-8"));
}

// The output keeps the input's encoding: a comment comes out as the bytes it
// went in as (UTF-16 comes out as UTF-8).
TEST(EncodingChainTest, CommentsRoundTrip) {
    const std::string utf8Comment = "(\xE5\x8A\xA0\xE5\xB7\xA5 \xC3\x98" "10)";  // (加工 Ø10)
    auto utf16 = [](bool littleEndian, const std::string& ascii) {
        std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : ascii) out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    struct Case {
        const char* what;
        std::string input;    // the whole program
        std::string comment;  // as the output must hold it
        std::string encoding = std::string(kAutoEncoding);
    } cases[] = {
        {"UTF-8", Program(utf8Comment), utf8Comment},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Program(utf8Comment), utf8Comment},
        {"UTF-16LE", utf16(true, "G01(A)\n"), "G01(A)"},
        {"UTF-16BE", utf16(false, "G01(B)\n"), "G01(B)"},
        {"UTF-16LE without mark", Utf16(true, "G01(\\u52A0)\n"), "G01(\xE5\x8A\xA0)"},
        {"UTF-16BE without mark", Utf16(false, "G01(B)\n"), "G01(B)"},
        {"CP932", Program(kCp932), kCp932},
        {"EUC-JP", Program(kEucJp), kEucJp},
        {"CP1252", Program("(\xC9" "BAUCHE \xD8" "10 2\xB0 \x80)"), "(\xC9" "BAUCHE \xD8" "10 2\xB0 \x80)"},
        {"short EUC-JP", Program("(\xB2\xC3\xB9\xA9)"), "(\xB2\xC3\xB9\xA9)"},
        {"short CP932", Program("(\x89\xC1\x8D\x48)"), "(\x89\xC1\x8D\x48)"},
        {"undefined in CP1252", Program("(\x81\x8D\x8F\x90\x9D)"), "(\x81\x8D\x8F\x90\x9D)"},
        {"ISO-8859-1 chosen", Program("(\x80\xE9)"), "(\x80\xE9)", "ISO-8859-1"},
        {"CP932 chosen", Program("(\x89\xC1)"), "(\x89\xC1)", "CP932"},
        {"EUC-JP chosen", Program("(\xB2\xC3)"), "(\xB2\xC3)", "EUC-JP"},
    };
    for (const Case& c : cases) {
        std::string out = ConvertBytes(c.input, "P.NC", {c.encoding, "", "CP1252"});
        EXPECT_NE(out.find(c.comment + "\r\n"), std::string::npos) << c.what;
        EXPECT_NE(out.substr(0, 3), "\xEF\xBB\xBF") << c.what;  // written without a mark
    }
}

TEST(EncodingChainTest, OutputEncodingCanBeChosen) {
    InputEncoding used;
    std::string out = ConvertBytes(Program(kCp932), "P.NC", {"auto", "UTF-8", "CP1252"}, {}, &used);
    EXPECT_EQ(used.name, "CP932");
    EXPECT_NE(out.find("(\xE5\x8A\xA0\xE5\xB7\xA5"), std::string::npos);  // (加工 in UTF-8
}

TEST(EncodingChainTest, ForcedEncodingErrorsNameFileAndLine) {
    struct Case {
        std::string bytes, encoding;
        long line;
    } cases[] = {
        {Program(kCp932), "UTF-8", 4},
        {"G01\nG02\n(\x82)\n", "CP932", 3},
        {"G01\n(\x8E)\n", "EUC-JP", 2},
    };
    for (const Case& c : cases) {
        try {
            ConvertBytes(c.bytes, "P.NC", {c.encoding, "", "CP1252"});
            ADD_FAILURE() << c.encoding << ": no error";
        } catch (const DecodeError& error) {
            EXPECT_EQ(error.Describe(),
                      "P.NC:" + std::to_string(c.line) + ": bytes that are not valid " + c.encoding + " text");
        }
    }
}

TEST(EncodingChainTest, UnreadableFileIsAnInputError) {
    EXPECT_THROW(DetectFileEncoding("/nonexistent/P.NC", "CP1252"), InputFileError);
    EXPECT_THROW(DetectFileEncoding(std::filesystem::temp_directory_path().string(), "CP1252"), InputFileError);
}

}  // namespace
}  // namespace mirelto
