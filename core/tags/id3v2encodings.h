// A kept frame brought to the text encodings a version-2.3 tag knows.  Version 2.3 defines
// only ISO-8859-1 (0) and UTF-16 with a byte-order mark (1); strict readers of it show a
// UTF-8 (3) or UTF-16BE (2) text as empty.  A 2.4 tag written by most taggers holds its
// frames in UTF-8, so every frame kept from it must have its texts encoded again, field by
// field in the frame's own layout: its binary parts and single-byte fields (MIME types, URLs,
// languages, prices) stay byte for byte.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

enum class V23Encoding {
    // The frame may go into a version-2.3 tag as it stands.
    AsItIs,
    // out holds the body with every text in encoding 0 or 1.
    Reencoded,
    // The frame holds a text a version-2.3 tag cannot carry as it reads (a text that does not
    // decode, a layout cut short, a chapter's sub-frame with flags of its own): the tag is
    // to be written in version 2.4, which takes it as it is.
    NoForm,
};

// Whether frames of the id hold texts in an encoding of their own (chapters: in their frames).
bool HoldsEncodedText(QByteArrayView id);

// id: the frame's id in version-2.3 form; body: its content (no header, flags or
// compression); tagVersion: the major version of the tag it was read from (a chapter's
// sub-frames have their sizes in that version's form).  A text goes out in ISO-8859-1
// where each of the frame's texts fits (FrameUsesUtf16), else every one in UTF-16; utf16:
// the setting to write UTF-16 always.  A frame without an encoding byte, and one whose
// encoding byte no version defines, is AsItIs: there is nothing to re-encode.
V23Encoding ReencodeForV23(QByteArrayView id, QByteArrayView body, int tagVersion, bool utf16,
                           QByteArray &out);
