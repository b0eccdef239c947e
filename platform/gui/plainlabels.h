// Labels that show names and tag values show them as they are: a file called "<b>x</b>.mp3"
// must not turn into bold text, nor an "<img>" in a tag into a picture.
#pragma once

class QWidget;

namespace plainlabels {

// Every QLabel inside window (created so far) shows plain text.
void makePlain(QWidget *window);

} // namespace plainlabels
