// getline-floor FILE: the floor for a line-by-line program: read every line
// with std::getline and count its words (runs of letters and digits).
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::ifstream in(argv[1], std::ios::binary);
    std::string line;
    long lines = 0, words = 0;
    while (std::getline(in, line)) {
        ++lines;
        bool inWord = false;
        for (char c : line) {
            bool wordChar = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
            if (wordChar && !inWord) ++words;
            inWord = wordChar;
        }
    }
    std::printf("%ld lines, %ld words\n", lines, words);
    return 0;
}
