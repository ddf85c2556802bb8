#pragma once

#include "docking/ScreenFrame.h"

#include <cstdint>
#include <vector>

// Where a layer surface stands. A compositor places a layer surface only by
// the output edges it is anchored to and its margins from them; it moves no
// layer surface itself. The panel's position becomes anchors and margins here.
namespace tolvane::windowsystem::wayland {

// The anchor bits of zwlr_layer_surface_v1.
enum Anchor : std::uint32_t {
    AnchorTop = 1,
    AnchorBottom = 2,
    AnchorLeft = 4,
    AnchorRight = 8,
};

struct LayerPlacement {
    std::uint32_t anchors;
    // Distances from the anchored edges, positive inwards: a negative margin
    // puts that much of the surface beyond the edge.
    int top = 0;
    int right = 0;
    int bottom = 0;
    int left = 0;
    friend bool operator==(const LayerPlacement&, const LayerPlacement&) = default;
};

// The anchors and margins that put a surface of the panel's size at the
// panel's global rectangle on an output with the given global rectangle.
// A surface is anchored to the top and the left edge, or, where it reaches
// beyond the right or bottom edge, to that edge: a compositor that clamps a
// surface to its output keeps the part beyond the edge it is anchored to,
// so a panel hidden at an edge is anchored there with a negative margin.
LayerPlacement placementFor(const docking::Rect& panel, const docking::Rect& output);

// A layer surface lives on one output. The output a panel at the given global
// rectangle belongs on: the one that holds most of it, the first of equals,
// or, where none holds any of it, the nearest; -1 without outputs.
int outputFor(const std::vector<docking::Rect>& outputs, const docking::Rect& panel);

// Where a panel stands on the output `to` once the output `from` it stood on
// is gone: at the same place from the output's top-left corner, moved as
// little as needed to lie wholly on `to` (from its top-left corner where it
// is the larger).
docking::Point positionOnto(const docking::Rect& panel, const docking::Rect& from, const docking::Rect& to);

}  // namespace tolvane::windowsystem::wayland
