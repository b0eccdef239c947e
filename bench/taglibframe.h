// TagLib's own view of one frame's value, shared by taglib-read and taglib-tagger so that
// both judge our engine by the same rule: the last frame of the id, its first text field.
#pragma once

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/textidentificationframe.h>
#include <taglib/urllinkframe.h>

inline TagLib::String frameText(TagLib::ID3v2::Tag *tag, const char *id)
{
    const TagLib::ID3v2::FrameList &list = tag->frameListMap()[id];
    if (list.isEmpty())
        return {};
    TagLib::ID3v2::Frame *f = list.back();
    if (auto *c = dynamic_cast<TagLib::ID3v2::CommentsFrame *>(f))
        return c->text();
    if (auto *u = dynamic_cast<TagLib::ID3v2::UserUrlLinkFrame *>(f))
        return u->url();
    if (auto *t = dynamic_cast<TagLib::ID3v2::TextIdentificationFrame *>(f)) {
        const TagLib::StringList fields = t->fieldList();
        return fields.isEmpty() ? TagLib::String() : fields.front();
    }
    return f->toString();
}
