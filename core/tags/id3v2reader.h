// Finds the ID3v2 tags of an MP3 file and parses versions 2.2, 2.3 and 2.4 into an
// ID3v2Record; in collect mode the same parser gathers every frame raw as KeptFrames for
// the writer.  Parsing works on bytes copied out of a ByteSource, never past them.
#pragma once

#include "core/tags/bytesource.h"
#include "core/tags/id3v2frame.h"
#include "core/tags/tagrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// The size of the tag whose header starts at offset; 0 when no "ID3" stands there.
// bare: the header's size field (body without header and footer); otherwise the whole
// tag with header and footer.  A size beyond the end of the source: bare gives the source's
// size, otherwise the tag ends where its padding begins, or where the audio begins when it
// has none (0 when neither is found).
int64_t GetID3v2Size(const ByteSource &source, int64_t offset, bool bare);

// The size of the ID3v2 tag at the start of the file as far as the change may replace it: 0
// when there is none, -1 when its end cannot be established.  It never reaches into the
// MPEG audio or an ID3v1 tag: a declared size that would is given up (-1) when it fits in
// the file, and replaced by GetID3v2Size's guess when it runs past the end.  Bytes that
// parse as the tag's frames are the tag (UTF-16 text looks like MPEG headers); audio is
// looked for after them, or as a stream that runs on across the declared end, or ends
// exactly there from inside a frame the change would not keep byte for byte
// (mpeg::findAudioInTag; OldFrameFate says which it keeps: a clear or a removal keeps none,
// so frames ending there are the audio's).  A version-2.4 footer must stand where the size
// puts it.  The default asks for a rewrite, the change that keeps most: where even it cannot
// establish the end, no change can, and the tag's values are not to be trusted either.
int64_t EstablishedID3v2Size(const ByteSource &source,
                             ID3v2Change change = ID3v2Change::Rewrite);

struct ID3v2ParseResult
{
    // The offset of a following tag announced by a SEEK frame, or -1.
    int64_t next = -1;
    // The tag counts as found (a tag of an unknown major version counts too).
    bool found = false;
    // The major version from the header (2, 3, 4, or another number when unknown).
    int version = 0;
};

// Parses the tag whose header starts at offset.  Normal mode (collect == nullptr) fills the
// record; collect mode appends the frames to *collect and leaves the record's values empty.
// A version-2.4 update tag adds to the record instead of emptying it first.  Compressed
// frames inflate to a few MB at most, each and all together (a zlib stream can claim a
// thousand times its size); one beyond that gives no value.
ID3v2ParseResult ParseID3v2Tag(const ByteSource &source, int64_t offset, ID3v2Record &record,
                               KeptFrames *collect);

// Reads every tag of the file (chained by SEEK, or found through a footer before an ID3v1
// tag) into record.  True when a tag was found; version gets the first tag's major
// version.  When no tag is found the record is left as it was.
bool ReadID3v2(const ByteSource &source, ID3v2Record &record, int *version = nullptr);
bool ReadID3v2(const QString &path, ID3v2Record &record, int *version = nullptr);

// A zlib stream inflated; a null array when the stream is damaged or cut short, or gives more
// than limit bytes (inflating stops there).
QByteArray InflateAtMost(const char *data, int64_t length, int64_t limit);

// The size a zlib stream inflates to, counted without keeping its output; -1 when the stream
// is damaged or cut short, or gives more than limit bytes (inflating stops there).
int64_t CountInflated(const char *data, int64_t length, int64_t limit);

// Collects the kept frames of every chained tag at the start of the file (what a new tag
// carries over).  A compressed frame is inflated only when a read takes its value or a
// rewrite must look into it; any other, one beyond the bounds and one that does not inflate
// (damaged, or not to the size it states), is kept as stored, with the inflated size it came
// with (-1 for none).
// Unlike ReadID3v2 it lets std::bad_alloc through: a writer that could not collect every
// frame must give up rather than drop frames.
void CollectKeptFrames(const ByteSource &source, KeptFrames &frames);
