// Labels that show names and tag values show them as they are: a file called "<b>x</b>.mp3"
// must not turn into bold text, nor an "<img>" in a tag into a picture.
#pragma once

class QString;
class QWidget;

namespace plainlabels {

// Every QLabel inside window (created so far) shows plain text.
void makePlain(QWidget *window);

// A tool tip that shows text as it is written.  A tip has no text format of its own: Qt reads
// one that looks like markup as markup, so such a text goes in escaped, its blanks kept.
QString plainToolTip(const QString &text);

} // namespace plainlabels
