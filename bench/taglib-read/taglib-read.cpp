// taglib-read [--quiet] DIR: TagLib reads both tags of every .mp3 below DIR and prints the
// same tab-separated lines as "fennick-bench read" (TagLib's own view of the values: first
// field of the last frame, year from TDRC, genre by name), or with --quiet the count and time.
#include "bench/taglibframe.h"

#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Converts to UTF-8 (to8Bit(true)) and escapes tab, line ends and backslash the way fennick-bench
// read does, so the two outputs can be compared line for line.
std::string escaped(const TagLib::String &s)
{
    std::string out;
    for (char c : s.to8Bit(true)) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

bool isMp3(const std::filesystem::path &p)
{
    std::string ext = p.extension().string();
    // Lower-cases the extension so that ".MP3" counts too; the unsigned char parameter keeps
    // std::tolower away from negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mp3";
}

} // namespace

int main(int argc, char **argv)
{
    bool quiet = false;
    const char *dir = nullptr;
    // Every argument other than --quiet is taken as DIR, so with several of them the last one
    // wins.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quiet"))
            quiet = true;
        else
            dir = argv[i];
    }
    if (!dir) {
        std::fprintf(stderr, "usage: taglib-read [--quiet] DIR\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && isMp3(e.path()))
            files.push_back(e.path().string());
    }
    // Sorting makes the output order independent of the order in which the directory is walked.
    std::sort(files.begin(), files.end());
    if (!quiet)
        std::printf("path\tv2version\tartist\talbum\ttitle\ttrack\tyear\tgenre\tcomment\n");
    for (const std::string &path : files) {
        // Tags only, as ours: no audio properties.
        TagLib::MPEG::File file(path.c_str(), false);
        // With false, TagLib returns null where the file has no such tag rather than making an
        // empty one.
        TagLib::ID3v2::Tag *v2 = file.ID3v2Tag(false);
        TagLib::ID3v1::Tag *v1 = file.ID3v1Tag(false);
        // In quiet mode the file is still opened and its tags parsed, so the time still includes
        // the reading.
        if (quiet)
            continue;
        std::string line = path + '\t';
        // An ID3v2 tag with no values counts as none, and the ID3v1 values are printed instead.
        if (v2 && !v2->isEmpty()) {
            line += "2." + std::to_string(v2->header()->majorVersion());
            for (const char *id : {"TPE1", "TALB", "TIT2", "TRCK"})
                line += '\t' + escaped(frameText(v2, id));
            // The year is the first four characters of TDRC, so "1969-09-26" gives "1969".
            line += '\t' + escaped(frameText(v2, "TDRC").substr(0, 4));
            line += '\t' + escaped(v2->genre());
            line += '\t' + escaped(frameText(v2, "COMM"));
        } else if (v1) {
            // The v2version field stays empty here; a track or year of 0 in ID3v1 is printed as an
            // empty field.
            line += '\t' + escaped(v1->artist()) + '\t' + escaped(v1->album()) + '\t' +
                    escaped(v1->title()) + '\t' + (v1->track() ? std::to_string(v1->track()) : "") +
                    '\t' + (v1->year() ? std::to_string(v1->year()) : "") + '\t' +
                    escaped(v1->genre()) + '\t' + escaped(v1->comment());
        } else {
            // Seven more tabs after the one following the path give the eight empty fields of the
            // header.
            line += "\t\t\t\t\t\t\t";
        }
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (quiet)
        std::printf("read: %zu files in %.3f s (%.0f files/s)\n", files.size(), took.count(),
                    took.count() > 0 ? double(files.size()) / took.count() : 0.0);
    return 0;
}
