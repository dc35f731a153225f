// MyOpcii: "my options", accessors on the settings store (docs/glossary.md).
#include "core/MyOpcii.h"

#include "core/Opcii.h"

double MyOpcii::gu4nist() {
    return opcii().getDouble(QStringLiteral("gu4nist")).value_or(1.0);
}
