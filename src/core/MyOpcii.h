// MyOpcii: "my options", accessors on the settings store (docs/glossary.md).
#pragma once

/// Accessors on the settings store used by every screen that plays a sound.
namespace MyOpcii {
/// The stored sound volume, 0.0 to 1.0; 1.0 when none is stored.
double gu4nist();
} // namespace MyOpcii
