// Writes an ID3v2Record as an ID3v2.3 or ID3v2.4 tag at the start of an MP3 file, carrying
// over every frame of the old tag it does not write anew, and removes an ID3v2 tag.
// Neither ever loses audio: a failure leaves the file byte for byte as it was.
#pragma once

#include "core/tags/tagfileio.h"
#include "core/tags/tagrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

namespace ID3v2WriteVersion {
enum : int { V23 = 0, V24 = 1 };
}

// The largest tag or frame size the 28-bit size fields can hold.
constexpr int64_t ID3v2MaxSize = (int64_t(1) << 28) - 1;

// Writing position n (0..57): its frame id and the record's value for it; an empty id for
// any other n.  TYER and TDRC both carry the year.
void GetFrameField(int n, const ID3v2Record &record, QByteArray &id, QString &value);

// Whether a value goes out in UTF-16: always in UTF-16 mode; in single-byte mode only when
// the value is not plain ISO-8859-1 (which reads back the same in every tool).
bool FrameUsesUtf16(const QString &value, bool utf16Mode);

// The declared body size of a frame written from the record (plus 10 with the header); 0
// when the trimmed value is empty or the id is not one we write.  utf16 is the mode; the
// per-value choice of FrameUsesUtf16 is made inside.
int64_t FrameSize(QByteArrayView id, const QString &value, bool utf16, bool withHeader);

// Appends one frame written from the record; returns its length with header, 0 for an
// empty value.
int64_t BuildTextFrame(QByteArray &out, QByteArrayView id, const QString &value, int version,
                       bool utf16);

// Appends a kept frame with its status flags, grouping byte and encryption in the layout of
// the version (version 2.4 renames TORY to TDOR and IPLS to TIPL; version 2.3 cuts a plain
// TORY to its year); returns its length with header, or -1, appending nothing, when the
// frame is too large or its encryption has no form in the version.
int64_t BuildKeptFrame(QByteArray &out, const KeptFrame &frame, int version);

// The size of the new tag, header included, for `needed` bytes of header and frames: the
// old size when they fit there, else room to grow (between 1035 and 3082 bytes of padding).
int64_t ID3v2TagSize(int64_t needed, int64_t oldSize);

// Whether the value written for a slot is the one its old frame holds, the program's own
// formatting aside: slot, the value as a read gives it, the value about to be written.  For
// such a value the new frame keeps the old frame's further values, its total (a track "1/7")
// and its description.  Without one, only an equal value counts.
using ID3v2SameValue = std::function<bool(int slot, const QString &read, const QString &written)>;

// The whole tag for a record and the frames kept from the old tag, oldSize being the old
// tag's size with header and footer (0 for none): exactly oldSize bytes when it fits there,
// else with the padding that lets later edits fit.  A comment, lyrics, user text or URL of
// the record replaces only the old frame a read took its value from, in its place; every
// other frame of that id stays.  Empty when a size would pass the
// format's 28-bit limit.  In version 2.3 every kept frame's texts go out in the two encodings
// it defines; where a kept frame has no form there (ReencodeForV23), the tag is built in
// version 2.4 instead, keeping it.  versionWritten: the version built.
QByteArray BuildID3v2Tag(const ID3v2Record &record, const KeptFrames &kept, int version,
                         bool utf16, int64_t oldSize, const ID3v2SameValue &same = {},
                         int *versionWritten = nullptr);

// Clears the file's read-only state (the owner's write bit) when it is set.
bool ClearReadOnly(const QString &path);

// version: ID3v2WriteVersion::V23 or V24; clear: drop every frame of the old tag; utf16: the
// setting UnicodeTags; updateReadOnly: the setting UpdateReadOnly (without it a read-only
// file gives False).  buffer: reusable chunk memory for moving audio (one is made when none
// is given).  same: see BuildID3v2Tag.  Returns False, never throws, and then the file is as
// it was.  A tag asked for in version 2.3 that had to be written in 2.4 sets the buffer's
// writtenAsV24.
bool WriteID3v2(const QString &path, const ID3v2Record &record, int version, bool clear,
                bool utf16, bool updateReadOnly, TagWriteBuffer *buffer = nullptr,
                const ID3v2SameValue &same = {});

// True when the file could be opened for writing (with or without a tag to remove).
bool RemoveID3v2(const QString &path, bool updateReadOnly, TagWriteBuffer *buffer = nullptr);
