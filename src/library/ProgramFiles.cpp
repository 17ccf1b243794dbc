#include "library/ProgramFiles.h"

#include <fnmatch.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

#include "naming/FileNaming.h"
#include "io/EncodingDetection.h"
#include "io/OutputReplace.h"
#include "io/TextFile.h"
#include "util/Errors.h"
#include "util/Paths.h"

namespace mirelto {

namespace fs = std::filesystem;

namespace {

constexpr std::array kProgramExtensions = {".nc", ".ncd", ".tap", ".cnc"};
// Programs are kept as text files too, but so are notes and the reports of
// earlier runs: such a file must begin like a program.
constexpr const char* kTextExtension = ".txt";
constexpr const char* kOutputExtensionLower = ".min";
// How far a file is read for its first non-blank line.
constexpr long kFirstLineSearch = 1000;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The extension with its ".", as GetBaseName cuts it off; empty when none.
std::string ExtensionOf(const std::string& name) { return name.substr(GetBaseName(name).size()); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// "%" alone, a word (a letter and a digit, as O0061, N10G90 or G49 begin),
// or a comment: how NC programs begin.  A note or a report begins with a
// word of a language instead.
bool StartsLikeAProgram(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    if (line == "%") return true;
    // The start of tape and the program number often share the first line.
    if (line.front() == '%') line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    // Many programs open with their title as a comment line.
    if (line.size() >= 2 && line.front() == '(' && line.back() == ')') return true;
    return line.size() >= 2 && std::isalpha(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1]));
}

// The test reads only ASCII, which every encoding the detection can choose
// writes as ISO-8859-1 does, except UTF-16: a byte-order mark decides in the
// reader, and without one its zero bytes do here.
std::string FirstLineEncoding(const std::string& path, const std::string& encoding) {
    if (!IsAutoEncoding(encoding)) return encoding;
    std::ifstream in(path, std::ios::binary);
    std::string head(kUtf16Sample, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    const std::string utf16 = Utf16WithoutMark(head);
    return utf16.empty() ? std::string(kLastResortEncoding) : utf16;
}

bool FirstLineStartsAProgram(const std::string& path, const std::string& encoding) {
    try {
        LineReader reader(path, FirstLineEncoding(path, encoding));
        std::string line;
        while (reader.LineNumber() < kFirstLineSearch && reader.Next(line)) {
            if (std::all_of(line.begin(), line.end(), IsBlank)) continue;
            return StartsLikeAProgram(line);
        }
    } catch (const ConversionError&) {
        // Unreadable, or not text: not a program.
    }
    return false;
}

bool MatchesAGlob(const std::string& name, const std::string& relative, const std::vector<std::string>& globs) {
    for (const std::string& glob : globs) {
        // A pattern with a "/" is matched against the path under the folder.
        bool withFolders = glob.find('/') != std::string::npos;
        if (::fnmatch(glob.c_str(), (withFolders ? relative : name).c_str(), withFolders ? FNM_PATHNAME : 0) == 0)
            return true;
    }
    return false;
}

bool IsHidden(const fs::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name[0] == '.';
}

std::string OutputFor(const fs::path& input, const fs::path& relative, const std::string& outputDir) {
    std::string name = GetBaseName(input.filename().string()) + kOutputExtension;
    if (outputDir.empty()) return (input.parent_path() / name).string();
    return (fs::path(outputDir) / relative.parent_path() / name).string();
}

[[noreturn]] void CannotList(const std::string& root, Msg what, std::string_view detail = {}) {
    throw InputFileError(what, {detail}, {root});
}

// The program files under one folder, in name order, with their paths
// relative to it.
std::vector<std::pair<fs::path, fs::path>> ProgramsUnder(const std::string& root, const ProgramChoice& choice) {
    std::vector<std::pair<fs::path, fs::path>> found;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    if (error) CannotList(root, Msg::CannotListFolder, error.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) CannotList(root, Msg::CannotListFolder, error.message());
        if (IsHidden(it->path())) {
            if (it->is_directory(error)) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(error)) continue;
        fs::path relative = it->path().lexically_relative(root);
        if (IsProgramFile(it->path().string(), relative.string(), choice)) found.emplace_back(it->path(), relative);
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A backup a run made of an output (NAME.MIN~, NAME.MIN.~2~, or the suffix
// $SIMPLE_BACKUP_SUFFIX names): the old output, never a program, whatever
// --include says; converted, it would replace the output it was kept for.
// (A moves file or a plot that --include takes for a program stays one: the
// run then refuses to write over it.)
bool IsBackupOfAnOutput(const std::string& name) {
    const std::string lower = Lower(name);
    const std::string suffix = Lower(DefaultBackupSuffix());
    if (!suffix.empty() && lower.size() > suffix.size() && lower.ends_with(suffix) &&
        lower.substr(0, lower.size() - suffix.size()).ends_with(kOutputExtensionLower))
        return true;
    // NAME.MIN.~N~
    const size_t tilde = lower.rfind(".~");
    if (tilde == std::string::npos || !lower.ends_with("~") || tilde + 3 > lower.size()) return false;
    const std::string number = lower.substr(tilde + 2, lower.size() - tilde - 3);
    const bool digits =
        !number.empty() && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits && lower.substr(0, tilde).ends_with(kOutputExtensionLower);
}

}  // namespace

bool IsProgramFile(const std::string& path, const std::string& relative, const ProgramChoice& choice) {
    const std::string name = GetFileName(path);
    const std::string extension = Lower(ExtensionOf(name));
    if (extension == kOutputExtensionLower || IsBackupOfAnOutput(name)) return false;
    if (!choice.includeGlobs.empty()) return MatchesAGlob(name, relative, choice.includeGlobs);
    if (extension.empty() || extension == kTextExtension) return FirstLineStartsAProgram(path, choice.encoding);
    return std::find(kProgramExtensions.begin(), kProgramExtensions.end(), extension) != kProgramExtensions.end();
}

std::vector<LibraryFile> FindLibraryFiles(const std::vector<std::string>& roots, const ProgramChoice& choice,
                                          const std::string& outputDir) {
    std::vector<LibraryFile> files;
    std::map<std::string, std::string> inputOfOutput;
    std::set<std::string> taken;  // a file named twice (by itself and by its folder) is converted once
    auto add = [&](const fs::path& input, const fs::path& relative) {
        std::error_code error;
        if (!taken.insert(fs::weakly_canonical(input, error).string()).second) return;
        LibraryFile file{input.string(), OutputFor(input, relative, outputDir), {}};
        fs::path absolute = fs::absolute(file.output, error).lexically_normal();
        auto [at, first] = inputOfOutput.emplace(absolute.string(), file.input);
        if (!first) file.sameOutputAs = at->second;
        files.push_back(std::move(file));
    };
    for (const std::string& root : roots) {
        std::error_code error;
        fs::file_status status = fs::status(root, error);
        if (!fs::exists(status)) CannotList(root, Msg::NoSuchFile);
        if (!fs::is_directory(status)) {
            add(root, fs::path(root).filename());
            continue;
        }
        for (const auto& [input, relative] : ProgramsUnder(root, choice)) add(input, relative);
    }
    return files;
}

}  // namespace mirelto
