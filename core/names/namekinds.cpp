#include "core/names/namekinds.h"

#include "core/names/textnorm.h"
#include "platform/asciichars.h"

#include <QVarLengthArray>

#include <string_view>

namespace {

using namespace std::string_view_literals;

// The words are string views of known length (a char16_t array converted to QStringView
// is measured at run time), compared here as most calls fail at the second character.
bool wordAt(QStringView s, qsizetype i, std::u16string_view word)
{
    if (s.size() - i < qsizetype(word.size()))
        return false;
    for (size_t k = 0; k < word.size(); ++k) {
        if (s[i + qsizetype(k)] != word[k])
            return false;
    }
    return true;
}

// A text as SimplifyText gives it, held on the stack: the name questions below want it
// simplified, and every file asks them of its tags and of each piece of its path.
class SimpleText
{
public:
    explicit SimpleText(const QString &text)
        : m_buffer(text.size()), m_view(SimplifyTextInto(text, false, m_buffer.data()))
    {
    }
    Q_DISABLE_COPY_MOVE(SimpleText)
    QStringView view() const { return m_view; }

private:
    QVarLengthArray<QChar, 128> m_buffer;
    QStringView m_view;
};

bool namesVariousArtists(QStringView s)
{
    if (s.size() == 2)
        return wordAt(s, 0, u"va"sv);
    // "artist" and "varios" or "various" share no end and start, so need twelve letters.
    if (s.size() < 12)
        return false;
    bool artist = false;
    bool various = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'a')
            artist = artist || wordAt(s, i, u"artist"sv);
        else if (s[i] == u'v')
            various = various || wordAt(s, i, u"varios"sv) || wordAt(s, i, u"various"sv);
    }
    return artist && various;
}

bool namesCompilation(QStringView s)
{
    // One pass: any of the words settles it; otherwise a digit must follow the first
    // "volume", or where there is none the first "vol".
    qsizetype volume = -1;
    qsizetype vol = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        switch (s[i].unicode()) {
        case u'v':
            if (vol < 0 && wordAt(s, i, u"vol"sv))
                vol = i;
            if (volume < 0 && wordAt(s, i, u"volume"sv))
                volume = i;
            break;
        case u'b':
            if (wordAt(s, i, u"bestof"sv))
                return true;
            break;
        case u'r':
            if (wordAt(s, i, u"remix"sv))
                return true;
            break;
        case u'c':
            if (wordAt(s, i, u"collection"sv) || wordAt(s, i, u"compilation"sv))
                return true;
            break;
        case u's':
            if (wordAt(s, i, u"sampler"sv))
                return true;
            break;
        case u'g':
            if (wordAt(s, i, u"greatesthit"sv))
                return true;
            break;
        default:
            break;
        }
    }
    const qsizetype after = volume >= 0 ? volume + 6 : vol >= 0 ? vol + 3 : -1;
    return after >= 0 && after < s.size() && ascii::isDigit(s[after]);
}

} // namespace

NameKinds nameKindsOf(const QString &text)
{
    const SimpleText s(text);
    return {namesVariousArtists(s.view()), namesCompilation(s.view())};
}

bool IsVariousArtists(const QString &text)
{
    return namesVariousArtists(SimpleText(text).view());
}

bool IsCompilationName(const QString &text)
{
    return namesCompilation(SimpleText(text).view());
}
