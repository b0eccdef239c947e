// Start-up of the program: the text table, the settings, the built-in database, then the
// main window.
#pragma once

#include <QString>

#include <functional>

class frmMain;
class QWidget;

struct StartupHooks {
    // Loads the text table; the program's speech.dat unless a test says otherwise.
    std::function<bool()> loadLanguageFile;
    // Loads the built-in database; by default the progress window's load job, shown modally.
    std::function<void()> loadInternalDatabase;
    // Opens the first-start wizard over the main window; by default frmWizard, modally.
    std::function<void(frmMain &)> openWizard;
};

// The one text shown without the text table, which is what failed to load.
inline constexpr const char *kSpeechMissingMessage =
    "The language file speech.dat couldn't be loaded.";

// Runs the start-up.  Returns 0 with the main window shown (window points at it); any other
// value is the exit code of a start that had to end, with nothing shown or written.
int Main(frmMain *&window, const StartupHooks &hooks = {});

// Tells, once at the start that found it, that a settings file could not be read whole and
// which file now holds it: the name it was set aside as, or path where it had to stay.
void tellDamagedSettingsFile(const QString &path, const QString &setAsideAs,
                             QWidget *parent = nullptr);
