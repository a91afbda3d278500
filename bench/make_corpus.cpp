// Writes the benchmark corpus and its tables, the same bytes on every run:
//   make_corpus OUT_DIR [FILES] [MEGABYTES]
// OUT_DIR/corpus: text files of lower-case pseudo-words (a few of several MB,
// some binary, some read-only); OUT_DIR/tables/<name>.{tsv,sed,pl,grep}: the
// same substitutions for tess32, sed, perl and a search-only grep.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A small deterministic generator (splitmix64).
struct Random {
    uint64_t state;
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t Below(uint64_t n) { return Next() % n; }
    double Unit() { return double(Next() >> 11) / double(1ull << 53); }
};

// Words of syllables without q and z, so that the targets below (made of
// Q, Z and digits) never create a source again, in any case.
std::vector<std::string> Vocabulary(Random& rng, int count)
{
    static const char* const syllables[] = {"ka", "lo", "mi", "ne", "ro", "ta", "vi", "su", "de", "pa",
                                            "gi", "bo", "fu", "he", "ju", "we", "ya", "cor", "lan", "tri"};
    std::vector<std::string> words;
    while (int(words.size()) < count) {
        std::string word;
        for (int n = 2 + int(rng.Below(3)); n > 0; --n)
            word += syllables[rng.Below(20)];
        bool seen = false;
        for (const std::string& w : words)
            seen = seen || w == word;
        if (!seen)
            words.push_back(word);
    }
    return words;
}

// Skewed towards the first words, as in prose.
const std::string& PickWord(Random& rng, const std::vector<std::string>& words)
{
    const double u = rng.Unit();
    return words[size_t(double(words.size()) * u * u * u)];
}

std::string TextOf(Random& rng, const std::vector<std::string>& words, size_t size)
{
    static const char* const punctuation[] = {".", ",", ";", ":", "!", "?"};
    std::string text;
    text.reserve(size + 128);
    size_t lineStart = 0;
    while (text.size() < size) {
        if (rng.Below(40) == 0)
            text += std::to_string(rng.Below(100000));
        else if (rng.Below(60) == 0)
            text += "(" + PickWord(rng, words) + ")";
        else
            text += PickWord(rng, words);
        if (rng.Below(9) == 0)
            text += punctuation[rng.Below(6)];
        if (text.size() - lineStart > 60 + rng.Below(40)) {
            text += '\n';
            lineStart = text.size();
        } else {
            text += ' ';
        }
    }
    text += '\n';
    return text;
}

void Write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

struct Row {
    std::string source;
    std::string target;
};

void WriteTable(const fs::path& dir, const std::string& name, const std::vector<Row>& rows, bool wholeWords,
                bool caseSensitive = false)
{
    std::string tsv, sed, perl, grep;
    for (const Row& row : rows) {
        tsv += row.source + "\t" + row.target + (caseSensitive ? "\t\t\tc\n" : "\n");
        if (wholeWords) {
            sed += "s/\\b" + row.source + "\\b/" + row.target + "/gI\n";
            perl += "s/\\b" + row.source + "\\b/" + row.target + "/gi;\n";
        } else {
            sed += "s/" + row.source + "/" + row.target + "/g\n";
            perl += "s/\\Q" + row.source + "\\E/" + row.target + "/g;\n";
        }
        grep += row.source + "\n";
    }
    Write(dir / (name + ".tsv"), tsv);
    Write(dir / (name + ".sed"), sed);
    Write(dir / (name + ".pl"), perl);
    Write(dir / (name + ".grep"), grep);
}

std::string Target(int n)
{
    return "Q" + std::to_string(n) + "Z";
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_corpus OUT_DIR [FILES] [MEGABYTES]\n");
        return 2;
    }
    const fs::path out = argv[1];
    const int files = argc > 2 ? std::atoi(argv[2]) : 20000;
    const double megabytes = argc > 3 ? std::atof(argv[3]) : 250;
    Random rng{20261215};
    const std::vector<std::string> words = Vocabulary(rng, 2000);

    // A few large files take a quarter of the volume; the rest share the remainder.
    const size_t total = size_t(megabytes * 1024 * 1024);
    const int large = files >= 100 ? 10 : 0;
    const size_t largeSize = large ? total / 4 / size_t(large) : 0;
    const size_t smallAverage = (total - largeSize * size_t(large)) / size_t(files - large);
    for (int i = 0; i < files; ++i) {
        const fs::path path = out / "corpus" / ("d" + std::to_string(i / 400)) / ("s" + std::to_string(i / 20 % 20))
                              / ("f" + std::to_string(i) + (i % 7 == 0 ? ".md" : ".txt"));
        if (i % 97 == 13) {
            // Binary: bytes that no table matches, with zero bytes among them.
            std::string bytes(smallAverage, '\0');
            for (char& c : bytes)
                c = char(rng.Below(8) == 0 ? 0 : 0x80 + int(rng.Below(128)));
            Write(path, bytes);
            continue;
        }
        const size_t size = i < large ? largeSize : size_t(double(smallAverage) * (0.2 + 1.6 * rng.Unit()));
        Write(path, TextOf(rng, words, size));
        if (i % 53 == 7)
            ::chmod(path.c_str(), 0444);
    }

    const fs::path tables = out / "tables";
    std::vector<Row> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back({words[size_t(50 + i)], Target(i)});
    WriteTable(tables, "rows10", rows, false);
    rows.clear();
    for (int i = 0; i < 100; ++i)
        rows.push_back({words[size_t(50 + i)], Target(i)});
    WriteTable(tables, "rows100", rows, false);
    rows.clear();
    for (int i = 0; i < 1000; ++i) {
        // Every fiftieth row occurs; the others name words the corpus lacks.
        const std::string source = i % 50 == 0 ? words[size_t(200 + i / 50)] : "zq" + std::to_string(i) + "xz";
        rows.push_back({source, Target(i)});
    }
    WriteTable(tables, "rows1000", rows, false);
    rows.clear();
    for (int i = 0; i < 10; ++i)
        rows.push_back({words[size_t(10 + i)], Target(i)});
    WriteTable(tables, "words10", rows, true);
    // The most frequent words, each renamed to its upper case: folded, every
    // target holds its own source and often others', which no row meets.
    rows.clear();
    for (int i = 0; i < 100; ++i) {
        std::string target = words[size_t(i)];
        for (char& c : target)
            c = char(c - 'a' + 'A');
        rows.push_back({words[size_t(i)], target + "_X"});
    }
    WriteTable(tables, "upper100", rows, false, true);
    // Each target holds the source of a row 25 rows on (the last rows, that
    // of the last row), so replacements feed later rows in chains of up to
    // five; rarer words keep the growth of the corpus modest.
    rows.clear();
    for (int i = 0; i < 100; ++i) {
        const std::string target = Target(i) + (i < 99 ? words[size_t(1000 + std::min(i + 25, 99))] : "");
        rows.push_back({words[size_t(1000 + i)], target});
    }
    WriteTable(tables, "chain100", rows, false);
    return 0;
}
