#pragma once

#include <QString>

/// A scene built the way the templates' scenes are: n top-level objects laid out on the
/// 1366 by 768 canvas, each a group with a placement layer, an inner group, and a drag
/// layer holding a gradient, a few paths and a caption. Every object's id is "obj" + index.
QString dragScene(int n);
