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

// Brings entry index of frames to version-2.3 form; an index out of range does nothing.
// An entry that has no version-2.3 form (a version-2.2 id without one, a picture or link
// too short to convert) is removed; returns false then.
bool ConvertKeptFrame(KeptFrames &frames, qsizetype index);
