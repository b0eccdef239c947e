// A text-like frame (T***, TXXX, COMM, USLT, WXXX) taken apart into its language, description
// and values, and put together again: a rewrite that sets only a frame's first value keeps
// what the program never shows (further values, a track's total, the description).
#pragma once

#include "core/tags/id3v2writer.h"
#include "core/tags/tagrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>

struct TextFrameParts
{
    // COMM and USLT: the three bytes of the language as stored.
    QByteArray language;
    // TXXX, COMM, USLT and WXXX.
    QString description;
    // Every value in stored order (text frames: separated by zero terminators); WXXX: its URL.
    QStringList values;
};

// Whether frames of this id take apart into TextFrameParts.
bool IsTextLikeFrame(QByteArrayView id);

// Whether a frame body holds anything besides its first value: always for a frame with a
// language or description; for a plain text frame, a byte that is not zero after the first
// value's terminator, or a "/" anywhere (a track's total).  Cheap: nothing is decoded.
bool TextFrameHoldsMore(QByteArrayView id, QByteArrayView body);

// Whether a body may go into a tag of the version as it stands: its text encoding exists
// there, and in version 2.3 (one text to a frame) the frame holds a single value.
bool TextFrameFitsVersion(QByteArrayView id, QByteArrayView body, bool v24);

// Takes a frame body apart; false when the id is not text-like or the body too short.
// Texts are decoded exactly (line ends as stored, characters beyond U+FFFF kept), so that
// what is written back is what was read.
bool ParseTextFrame(QByteArrayView id, QByteArrayView body, TextFrameParts &parts);

// The body of a frame of the parts, in UTF-16 when utf16 is on or any text needs it.  Version
// 2.3 has one text per frame: several values are joined with "/".  Empty when there is no
// value or the id is not text-like.
QByteArray BuildTextFrameBody(QByteArrayView id, const TextFrameParts &parts, bool v24,
                              bool utf16);

// The index in kept of the old frame a read took the value of id from: the last one; for the
// comment the last without a description when there is one.  -1 for none.  A frame kept as
// stored was never read.
qsizetype ReadFrameIndex(const KeptFrames &kept, QByteArrayView id);

// The body of the frame for a value the user left as it was, built on the old frame a read
// took it from: its language, description and further values stay, a track keeps its total,
// and the very value read goes out as stored where the version allows.  Empty when the value
// is not the old one (same decides, see BuildID3v2Tag), the old frame holds nothing more than
// that value, or there is none.  written: the record's value; value: that value as a new
// frame carries it (a genre's TCON text).
QByteArray BodyOnOldFrame(QByteArrayView id, const QString &written, const QString &value,
                          const KeptFrames &kept, bool v24, bool utf16, const ID3v2SameValue &same);

// The body of a frame for a new value that replaces the old frame at index `replaced` of kept:
// empty (the value goes out as any new frame, "eng" without a description) unless another old
// frame of the id already has that language and description: then the value keeps those of
// the frame it replaces, so that no two frames of the tag are the same one.
QByteArray BodyReplacingFrame(QByteArrayView id, const QString &value, const KeptFrames &kept,
                              qsizetype replaced, bool v24, bool utf16);
