/*
 * Reads the `gu4nist` setting, with 1.0 when none is stored.
 */
#include "app/MyOpcii.h"

#include "app/Opcii.h"

double MyOpcii::gu4nist() {
    return opcii().getDouble(QStringLiteral("gu4nist")).value_or(1.0);
}
