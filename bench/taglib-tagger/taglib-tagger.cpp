// TagLib as an outside judge and rival:
//   taglib-tagger dump FILE        the ID3v2 values, one "KEY=value" line each
//   taglib-tagger dump1 FILE       the ID3v1 values
//   taglib-tagger write [--v23|--v24] (--title TEXT | --comment-length N) FILE...
// Values are UTF-8; a line end inside a value is written as \n.
#include "bench/taglibframe.h"

#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/urllinkframe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts to UTF-8 and writes CR and LF as the two characters \r and \n, so every value stays on
// its one KEY=value line; for example "a" LF "b" comes out as a\nb, and every other byte is copied
// unchanged.
std::string escaped(const TagLib::String &s)
{
    std::string out;
    for (char c : s.to8Bit(true)) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

int dump(const char *path)
{
    // The false asks TagLib not to read the audio properties, since only the tags are printed.
    TagLib::MPEG::File file(path, false);
    // Exit codes: 2 when TagLib cannot take the file as MPEG, 3 when it has no ID3v2 tag, 0 after
    // printing.
    if (!file.isValid())
        return 2;
    // With false no tag is made, so a file without ID3v2 gives null here.
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag(false);
    if (!tag)
        return 3;
    std::printf("version=%u\n", tag->header()->majorVersion());
    // frameText takes the last frame of each id; an id the tag lacks prints as "ID=" with an empty
    // value.
    const char *ids[] = {"TPE1", "TALB", "TIT2", "TCON", "COMM", "TRCK",
                         "TCOP", "TCOM", "TOPE", "WXXX", "TENC", "TPOS"};
    for (const char *id : ids)
        std::printf("%s=%s\n", id, escaped(frameText(tag, id)).c_str());
    // TagLib keeps the year as TDRC whatever the version; the genre by name.
    std::printf("YEAR=%s\n", escaped(frameText(tag, "TDRC").substr(0, 4)).c_str());
    std::printf("GENRE=%s\n", escaped(tag->genre()).c_str());
    return 0;
}

int dump1(const char *path)
{
    TagLib::MPEG::File file(path, false);
    if (!file.isValid())
        return 2;
    TagLib::ID3v1::Tag *tag = file.ID3v1Tag(false);
    if (!tag)
        return 3;
    // Year and track are numbers and print as %u, not through escaped().
    std::printf("TITLE=%s\nARTIST=%s\nALBUM=%s\nYEAR=%u\nCOMMENT=%s\nTRACK=%u\nGENRE=%s\n",
                escaped(tag->title()).c_str(), escaped(tag->artist()).c_str(),
                escaped(tag->album()).c_str(), tag->year(), escaped(tag->comment()).c_str(),
                tag->track(), escaped(tag->genre()).c_str());
    return 0;
}

int write(int argc, char **argv)
{
    // ID3v2.3 unless a flag says otherwise; when both flags are given the last one wins.
    int version = 3;
    bool haveTitle = false;
    std::string title;
    long commentLength = -1;
    std::vector<const char *> files;
    // Any argument that is not a known option counts as a file, including an unknown flag and a
    // --title or --comment-length with no value after it.
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--v23"))
            version = 3;
        else if (!std::strcmp(argv[i], "--v24"))
            version = 4;
        else if (!std::strcmp(argv[i], "--title") && i + 1 < argc) {
            haveTitle = true;
            title = argv[++i];
        } else if (!std::strcmp(argv[i], "--comment-length") && i + 1 < argc)
            commentLength = std::strtol(argv[++i], nullptr, 10);
        else
            files.push_back(argv[i]);
    }
    // 64 when neither value is given; when both are given, the title is written and the comment
    // length is ignored.
    if (!haveTitle && commentLength < 0)
        return 64;
    int failures = 0;
    for (const char *path : files) {
        TagLib::MPEG::File file(path, false);
        // ID3v2Tag(true) makes an empty tag when the file has none, so null here means only a file
        // TagLib could not open.
        TagLib::ID3v2::Tag *tag = file.isValid() ? file.ID3v2Tag(true) : nullptr;
        if (!tag) {
            ++failures;
            continue;
        }
        if (haveTitle)
            tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
        else
            tag->setComment(TagLib::String(std::string(size_t(commentLength), 'c')));
        // Writes the ID3v2 tag alone in the chosen version; StripNone leaves other tags in the
        // file as they were, and DoNotDuplicate copies nothing into them.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone,
                       version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3,
                       TagLib::File::DoNotDuplicate))
            ++failures;
    }
    // The exit code is 1 when any file failed to open or save.
    std::printf("%zu files, %d failures\n", files.size(), failures);
    return failures ? 1 : 0;
}

} // namespace

// The subcommand is argv[1]; dump and dump1 read only argv[2] and ignore anything after it, while
// write gets every argument after the subcommand.
int main(int argc, char **argv)
{
    if (argc >= 3 && !std::strcmp(argv[1], "dump"))
        return dump(argv[2]);
    if (argc >= 3 && !std::strcmp(argv[1], "dump1"))
        return dump1(argv[2]);
    if (argc >= 3 && !std::strcmp(argv[1], "write"))
        return write(argc - 2, argv + 2);
    std::fprintf(stderr, "usage: taglib-tagger dump|dump1 FILE | write [--v23|--v24] "
                         "(--title TEXT | --comment-length N) FILE...\n");
    return 64;
}
