#pragma once

#include <functional>

namespace tv {

/// The moment fonts are first needed. Text runs measure and outline glyphs through the
/// UI toolkit's font database, which a program without a GUI application lacks and which
/// costs a one-shot render more than its drawing; such a program names how to set fonts
/// up, and the first run measured or drawn does so, once. Pictures whose text is never
/// measured (in defs, display none, never drawn) never pay for it.
class TextFonts {
public:
    /// Sets what makes fonts available; called at most once, on the first need.
    static void setPreparer(std::function<void()> prepare);
    /// Makes fonts available if they are not yet; any thread.
    static void ensure();
    /// True once ensure() has run the preparer (or there was none to run).
    static bool prepared();
};

} // namespace tv
