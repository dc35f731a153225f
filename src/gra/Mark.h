// Mark: what a task earns.
#pragma once

/// The mark a task earns with this many errors (hints included): none 4, one 3, more 2.
/// The game screen gives it and the package checker predicts it, so both read it here.
constexpr int ocinkaZaPomylky(int pomylky) {
    return pomylky > 1 ? 2 : pomylky == 1 ? 3 : 4;
}
