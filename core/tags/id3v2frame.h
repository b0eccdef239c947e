// One ID3v2 frame: its text value, its id in version-2.3 form, unsynchronisation, and the
// conversion of a kept frame to the version-2.3 layout.
#pragma once

#include "core/tags/tagrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// The frame's value as text; length is the body length in bytes.
QString DecodeFrameText(const char *body, QByteArrayView id, int64_t length);

// True when a COMM body (encoding, language, description, text) has a description.
bool CommentHasDescription(const char *body, int64_t length);

// True when each of the 4 bytes is 'A'..'Z', '0'..'9' or zero.
bool IsFrameID(const char *p);

// Undoes unsynchronisation in place (FF 00 becomes FF) and returns the bytes removed.
int64_t RemoveUnsync(char *bytes, int64_t length);

// The version-2.3 id for a version-2.2 id (and for TDOR, TIPL); any other id unchanged.
QByteArray MapFrameID(QByteArrayView id);
// The same without a copy, for the frame loops that ask it of every frame: a view of id
// itself or of a constant table, valid as long as id's bytes are.
QByteArrayView MappedFrameID(QByteArrayView id);

// What a tag write does to the old ID3v2 tag: rewrites it, carrying over the frames it does
// not write anew; writes a new tag in its place that carries no old frame (the setting to
// clear the old tag); or removes it.
enum class ID3v2Change { Rewrite, Clear, Remove };

// What a change does with one frame of the old tag.  Dropped: the frame is gone.  Rewritten:
// it comes back with other bytes, or a value of the record takes its place (texts, URLs,
// comments and lyrics, which the record writes or a version change re-encodes; a frame whose
// unsynchronisation is undone).  KeptAsStored: its body comes back byte for byte (a picture,
// private data, an object), so bytes in it that look like audio stay where they are.
enum class FrameFate { Dropped, Rewritten, KeptAsStored };

// The one list of what each change keeps, asked by the rewrite's collect step and by the
// check of where the old tag ends.  rawId: the id as stored (3 bytes in version 2.2);
// status, format: the frame's two flag bytes (0 in version 2.2); tagUnsync: the tag
// header's unsynchronisation flag.
FrameFate OldFrameFate(ID3v2Change change, QByteArrayView rawId, int version, quint8 status,
                       quint8 format, bool tagUnsync);

// Whether the change carries any frame of the old tag over.
inline bool KeepsOldFrames(ID3v2Change change)
{
    return change == ID3v2Change::Rewrite;
}

// Brings entry index of frames to version-2.3 form; an index out of range does nothing.
// An entry that has no version-2.3 form (a version-2.2 id without one, a picture or link
// too short to convert) is removed; returns false then.
bool ConvertKeptFrame(KeptFrames &frames, qsizetype index);
