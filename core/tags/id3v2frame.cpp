#include "core/tags/id3v2frame.h"

#include "core/tags/id3v2codec.h"
#include "platform/ansi.h"

#include <cstring>

namespace {

using uchar8 = unsigned char;

struct IdPair
{
    const char *in;
    const char *out;
};

// Version-2.2 ids (and two version-2.4 ids) in their version-2.3 form.  The last six
// have no entry in the old table; they are mapped the way the common taggers map them.
const IdPair kIdMap[] = {
    {"UFI", "UFID"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TP1", "TPE1"},
    {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TCM", "TCOM"}, {"TXT", "TEXT"},
    {"TLA", "TLAN"}, {"TCO", "TCON"}, {"TAL", "TALB"}, {"TPA", "TPOS"}, {"TRK", "TRCK"},
    {"TRC", "TSRC"}, {"TYE", "TYER"}, {"TDA", "TDAT"}, {"TIM", "TIME"}, {"TRD", "TRDA"},
    {"TMT", "TMED"}, {"TFT", "TFLT"}, {"TBP", "TBPM"}, {"TCR", "TCOP"}, {"TPB", "TPUB"},
    {"TEN", "TENC"}, {"TSS", "TSSE"}, {"TOF", "TOFN"}, {"TLE", "TLEN"}, {"TSI", "TSIZ"},
    {"TDY", "TDLY"}, {"TKE", "TKEY"}, {"TOT", "TOAL"}, {"TOL", "TOLY"}, {"TOR", "TORY"},
    {"TDOR", "TORY"}, {"TXX", "TXXX"}, {"WAF", "WOAF"}, {"WAR", "WOAR"}, {"WAS", "WOAS"},
    {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"}, {"WXX", "WXXX"}, {"IPL", "IPLS"},
    {"TIPL", "IPLS"}, {"MCI", "MCDI"}, {"ETC", "ETCO"}, {"MLL", "MLLT"}, {"STC", "SYTC"},
    {"ULT", "USLT"}, {"SLT", "SYLT"}, {"COM ", "COMM"}, {"COM", "COMM"}, {"RVA", "RVAD"},
    {"EQU", "EQUA"}, {"REV", "RVRB"}, {"PIC", "APIC"}, {"GEO", "GEOB"}, {"CNT", "PCNT"},
    {"POP", "POPM"}, {"BUF", "RBUF"}, {"CRA", "AENC"}, {"LNK", "LINK"},
    {"TCP", "TCMP"}, {"TST", "TSOT"}, {"TSP", "TSOP"}, {"TSA", "TSOA"}, {"TS2", "TSO2"},
    {"TSC", "TSOC"},
};

bool isAny(QByteArrayView id, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (id == QByteArrayView(n))
            return true;
    }
    return false;
}

// id == name for a four-letter id, compared in place: the frame loops ask several of these of
// every frame of every tag read.
bool isId4(QByteArrayView id, const char (&name)[5])
{
    return id.size() == 4 && std::memcmp(id.data(), name, 4) == 0;
}

// The text after a description: skips the description in encoding e from start, then
// decodes the rest in valueEncoding.  A value without a byte-order mark of its own has the
// description's byte order where the description has a mark (Utf16OrderAfter).
QString textAfterDescription(const char *body, int64_t start, int64_t length, int e,
                             int valueEncoding)
{
    if (length <= start)
        return QString();
    int64_t used = 0;
    DecodeText(body + start, length - start, e, used, true);
    const int64_t at = start + used;
    int64_t ignored = 0;
    return DecodeText(body + at, length - at, valueEncoding, ignored, true,
                      Utf16OrderAfter(body + start, length - start, e, false));
}

QByteArray pictureMime(const QByteArray &body)
{
    int64_t used = 0;
    QString format = DecodeText(body.constData() + 1, 3, TextEncoding::Ansi, used, true);
    format = format.toUpper();
    if (format == u"PNG")
        return "image/png";
    if (format == u"JPG")
        return "image/jpeg";
    if (format == u"-->")
        return "-->";
    return "image/" + ansi::encode(format.toLower());
}

} // namespace

QString DecodeFrameText(const char *body, QByteArrayView id, int64_t length)
{
    if (length <= 0 || id.isEmpty())
        return QString();
    const int e = uchar8(body[0]);
    int64_t used = 0;
    if (id[0] == 'T') {
        if (id == "TXXX" || id == "TXX")
            return textAfterDescription(body, 1, length, e, e);
        return DecodeText(body + 1, length - 1, e, used, true);
    }
    if (isAny(id, {"COMM", "COM ", "COM", "USLT", "ULT"})) {
        // Encoding byte and language, then description and value.
        if (length < 4)
            return QString();
        return textAfterDescription(body, 4, length, e, e);
    }
    if (id[0] == 'W') {
        if (id == "WXXX" || id == "WXX")
            return textAfterDescription(body, 1, length, e, TextEncoding::Ansi);
        return DecodeText(body, length, TextEncoding::Ansi, used, true);
    }
    if (id == "SEEK" && length >= 4)
        return QString::number(ReadBE32(body, false));
    return QString();
}

bool CommentHasDescription(const char *body, int64_t length)
{
    if (length <= 4)
        return false;
    int64_t used = 0;
    return !DecodeText(body + 4, length - 4, uchar8(body[0]), used, true).isEmpty();
}

bool IsFrameID(const char *p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == 0))
            return false;
    }
    return true;
}

int64_t RemoveUnsync(char *bytes, int64_t length)
{
    if (length <= 1)
        return 0;
    const void *first = std::memchr(bytes, 0xFF, size_t(length));
    if (!first)
        return 0;
    int64_t w = static_cast<const char *>(first) - bytes;
    int64_t removed = 0;
    for (int64_t i = w; i < length; ++i) {
        const char c = bytes[i];
        bytes[w++] = c;
        if (uchar8(c) == 0xFF && i + 1 < length && bytes[i + 1] == 0) {
            ++i;
            ++removed;
        }
    }
    return removed;
}

QByteArrayView MappedFrameID(QByteArrayView id)
{
    if (id.size() == 4 && !isId4(id, "TDOR") && !isId4(id, "TIPL") && !isId4(id, "COM "))
        return id;
    for (const IdPair &pair : kIdMap) {
        if (id == QByteArrayView(pair.in))
            return QByteArrayView(pair.out);
    }
    return id;
}

QByteArray MapFrameID(QByteArrayView id)
{
    return MappedFrameID(id).toByteArray();
}

FrameFate OldFrameFate(ID3v2Change change, QByteArrayView rawId, int version, quint8 status,
                       quint8 format, bool tagUnsync)
{
    if (!KeepsOldFrames(change))
        return FrameFate::Dropped;
    if (version == 2) {
        // A 2.2 id without a 2.3 form cannot be written, and CRM (encrypted metadata) has
        // no place in a 2.3 tag.
        if (rawId.size() != 3 || rawId == "CRM" || MappedFrameID(rawId).size() != 4)
            return FrameFate::Dropped;
    } else {
        // SEEK points into the old layout; a frame marked to go once the tag is altered goes.
        if (isId4(rawId, "SEEK") || (status & (version == 3 ? 0x80 : 0x40)))
            return FrameFate::Dropped;
    }
    const QByteArrayView id = MappedFrameID(rawId);
    if (tagUnsync || id.startsWith('T') || id.startsWith('W') || isId4(id, "COMM") || isId4(id, "USLT")
        || isId4(id, "IPLS"))
        return FrameFate::Rewritten;
    if (version == 4 && (format & 0x02))
        return FrameFate::Rewritten;
    return FrameFate::KeptAsStored;
}

bool ConvertKeptFrame(KeptFrames &frames, qsizetype index)
{
    if (index < 0 || index >= frames.size())
        return false;
    KeptFrame &f = frames[index];
    bool keep = true;
    if (f.id == "PIC") {
        // Encoding, 3-character format, picture type, description, data: the format
        // becomes a MIME type with its terminator, the APIC layout.
        if (f.body.size() < 5) {
            keep = false;
        } else {
            QByteArray body = f.body.left(1) + pictureMime(f.body) + '\0' + f.body.mid(4);
            f.body = body;
        }
    } else if (f.id == "LNK") {
        // The linked frame's 3-character id becomes its 4-character form.
        const QByteArray linked = f.body.size() >= 3 ? MapFrameID(f.body.left(3)) : QByteArray();
        if (linked.size() != 4)
            keep = false;
        else
            f.body = linked + f.body.mid(3);
    }
    if (keep) {
        f.id = MapFrameID(f.id);
        // A version-2.2 id that has no version-2.3 form cannot be written.
        keep = f.id.size() == 4;
    }
    if (!keep) {
        frames.removeAt(index);
        return false;
    }
    f.length = f.body.size();
    return true;
}
