/*
 * Paints the on-screen controls, bars and panels and hands them to a SpriteSet. The functions that
 * return a Canvas start from a fresh one and share no state, so they can run in any order; DrawUi
 * pairs their results with a path, a pivot, a scale constant and a description. Round buttons go
 * through Button, which lays down the glass and then calls back an icon function with the canvas
 * and its centre. Within one canvas the order of fills matters, because later ones cover earlier
 * ones. Coordinates are pixels with y up, so a gradient from +y to -y starts at the top.
 */
#include <cmath>
#include <functional>
#include <string>

#include "Art.h"

namespace kw::art {
namespace {

constexpr int kButton = 192;
const glm::vec4 kIcon = pal::kCream;

// A round dark glass button with a warm rim; the icon is drawn over it in cream.
Canvas Button(const std::function<void(Canvas&, glm::vec2)>& icon) {
  // The rim is what stays visible of the radius 84 disc once the radius 77 disc covers its middle,
  // a band of 7 px. The glow's radius of 96 just reaches the canvas edge, where its alpha has
  // dropped to 0, so it ends without a cut.
  Canvas c(kButton, kButton);
  const glm::vec2 o(96);
  c.Glow(o, 96, WithAlpha(pal::kFireAmber, 0.25f));
  c.Fill(Circle(o, 84), Linear(o + glm::vec2(0, 84), o - glm::vec2(0, 84), pal::kFireYellow, pal::kFireRed));
  c.Fill(Circle(o, 77), Radial(o + glm::vec2(0, 30), 110, Stops{{0, pal::kNight2}, {0.7f, pal::kNight1}, {1, pal::kNight0}}));
  c.Fill(Ellipse(o + glm::vec2(0, 44), glm::vec2(48, 20)), WithAlpha(Rgb(0xffffff), 0.06f));
  // The icon comes last, or the glass would hide it. Its offsets are measured from o and should
  // stay within 77 px, the edge of the glass.
  icon(c, o);
  return c;
}

void Arrow(Canvas& c, glm::vec2 from, glm::vec2 to, float width, glm::vec4 colour) {
  // The two ends must differ: normalising a zero vector divides by zero and would spoil the points
  // built from d and n.
  const glm::vec2 d = glm::normalize(to - from), n(-d.y, d.x);
  // The shaft stops short of the tip, or its blunt end would show beside the point. With width 10
  // it ends 12 px before the tip while the head starts 22 px before it, so the two overlap by 10
  // px and leave no gap.
  c.Fill(Line(from, to - d * width * 1.2f, width), colour);
  c.Fill(Polygon({to, to - d * width * 2.2f + n * width * 1.4f, to - d * width * 2.2f - n * width * 1.4f}), colour);
}

void Gear(Canvas& c, glm::vec2 o) {
  std::vector<Shape> teeth = {Circle(o, 36)};
  // The teeth sit 40 px out and overlap the radius 36 disc, so they join it. The turn of 45
  // degrees for each i is the same step as kTau / 8, which keeps a tooth in line with its place on
  // the circle.
  for (int i = 0; i < 8; ++i) teeth.push_back(Box(o + glm::vec2(std::cos(kTau * i / 8), std::sin(kTau * i / 8)) * 40.0f, glm::vec2(9, 8), 2, 45.0f * i));
  // Cutting the hole from the shape, not painting over it, lets the button's glass show through
  // the middle.
  c.Fill(Subtract(Union(teeth), Circle(o, 14)), kIcon);
}

void Bin(Canvas& c, glm::vec2 o) {
  // The body ends at y 30 and the lid starts at 33, so a 3 px gap separates them. The handle
  // starts at 41, inside the lid that ends at 43, and so joins it.
  c.Fill(Polygon({o + glm::vec2(-28, 30), o + glm::vec2(28, 30), o + glm::vec2(22, -40), o + glm::vec2(-22, -40)}), kIcon);
  c.Fill(Box(o + glm::vec2(0, 38), glm::vec2(36, 5), 2), kIcon);
  c.Fill(Box(o + glm::vec2(0, 46), glm::vec2(10, 5), 2), kIcon);
  // The factor 0.8 leans the outer slats with the tapering sides: 11 px from the middle at the top
  // becomes 8.8 at the bottom, while the body narrows from 28 to 22.
  for (float x : {-11.0f, 0.0f, 11.0f}) c.Fill(Line(o + glm::vec2(x, 20), o + glm::vec2(x * 0.8f, -30), 4), pal::kNight1);
}

Canvas Joystick() {
  Canvas c(256, 256);
  const glm::vec2 o(128);
  // The gradient's radius equals the disc's, so the last stop falls on the edge and the base is
  // clearest in the middle, with alpha rising from 0.2 to 0.7.
  c.Fill(Circle(o, 124), Radial(o, 124, Stops{{0, WithAlpha(pal::kNight0, 0.2f)}, {0.8f, WithAlpha(pal::kNight1, 0.55f)}, {1, WithAlpha(pal::kNight2, 0.7f)}}));
  c.Fill(Stroke(Circle(o, 118), 4), WithAlpha(pal::kFireAmber, 0.7f));
  for (int i = 0; i < 4; ++i) {
    // d takes the four axis directions and n is d turned by 90 degrees, so one triangle formula
    // serves the four marks. They point outwards, with tips at 106 px, inside the amber rim.
    const glm::vec2 d(std::cos(kTau * i / 4), std::sin(kTau * i / 4)), n(-d.y, d.x);
    c.Fill(Polygon({o + d * 106.0f, o + d * 90.0f + n * 10.0f, o + d * 90.0f - n * 10.0f}), WithAlpha(kIcon, 0.7f));
  }
  return c;
}

Canvas Knob() {
  Canvas c(128, 128);
  const glm::vec2 o(64);
  c.Glow(o, 64, WithAlpha(pal::kFireAmber, 0.35f));
  c.Fill(Circle(o, 50), Linear(o + glm::vec2(0, 50), o - glm::vec2(0, 50), pal::kFireYellow, pal::kFireOrange));
  // The gradient's centre is moved up and left to make the knob look domed. The far edge is then
  // about 61 px away, just past the radius of 60, and simply keeps the last colour.
  c.Fill(Circle(o, 44), Radial(o + glm::vec2(-10, 14), 60, Stops{{0, Rgb(0x4a5288)}, {1, pal::kNight1}}));
  c.Fill(Ellipse(o + glm::vec2(-10, 20), glm::vec2(16, 8), 20), WithAlpha(Rgb(0xffffff), 0.18f));
  return c;
}

Canvas Cell() {
  Canvas c(128, 128);
  const glm::vec2 o(64);
  // The boxes shrink from 60 to 56, which leaves a 4 px ink border. Both are translucent, but
  // together they reach an alpha of 1 - 0.15 * 0.1 = 0.985, so little shows through a cell.
  c.Fill(Box(o, glm::vec2(60), 14), WithAlpha(pal::kInk, 0.85f));
  c.Fill(Box(o, glm::vec2(56), 11), Linear(o + glm::vec2(0, 56), o - glm::vec2(0, 56), WithAlpha(pal::kNight2, 0.9f), WithAlpha(pal::kNight0, 0.9f)));
  c.Fill(Stroke(Box(o, glm::vec2(50), 8), 2), WithAlpha(pal::kDusk2, 0.7f));
  return c;
}

Canvas HighLightFrame() {
  Canvas c(160, 160);
  const glm::vec2 o(80);
  // The glow's strength depends on the distance from a circle of radius 70, not from the frame. It
  // peaks at 0.35 on that circle and is 0 at 56 and 84 px. At the middle of a side, 66 px out, it
  // is about 0.25; at the rounded corners it fades away.
  c.Fill(Stroke(Box(o, glm::vec2(66), 16), 14), Paint([o](glm::vec2 p) { return WithAlpha(pal::kFireAmber, 0.35f * std::clamp(1 - std::abs(glm::length(p - o) - 70) / 14, 0.0f, 1.0f)); }));
  c.Fill(Stroke(Box(o, glm::vec2(64), 15), 5), Linear(o + glm::vec2(0, 64), o - glm::vec2(0, 64), pal::kFireYellow, pal::kFireOrange));
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks left or right and the high bit bottom or top. The offset is 58, not
    // 64, because the corners are rounded: the arc passes at about 49 + 15 * 0.71 = 59.6 on both
    // axes.
    const glm::vec2 corner = o + glm::vec2(i % 2 ? 58 : -58, i / 2 ? 58 : -58);
    c.Fill(Circle(corner, 5), pal::kFireCore);
  }
  return c;
}

Canvas ArrowDown() {
  Canvas c(64, 64);
  c.Glow({32, 34}, 32, WithAlpha(pal::kFireAmber, 0.4f));
  // The tip is at y 6, near the bottom edge. DrawUi's pivot of 0.1 * 64 = 6.4 relies on this, so
  // that scaling the arrow leaves its tip in place.
  c.FillOutlined(Polygon({{32, 6}, {56, 36}, {42, 36}, {42, 58}, {22, 58}, {22, 36}, {8, 36}}), Linear({32, 58}, {32, 6}, pal::kFireYellow, pal::kFireOrange), pal::kInk, 2);
  return c;
}

// The life line's stick: a horizontal burning stick that wraps along x (it scrolls as it burns).
Canvas LifeLineStick() {
  Canvas c(512, 64);
  // Must equal 512 / 32, the noise cells along x, or the left and right edges won't match when the
  // stick wraps. The crack noise is twice as fine, 512 / 16 = 32 cells, and so takes kPeriod * 2.
  constexpr int kPeriod = 16;  // noise cells across 512 px
  // The half width of 260 pushes the ends 4 px past the canvas on both sides. Ends inside it would
  // leave soft edges that show as a seam.
  c.Fill(Box({256, 32}, glm::vec2(260, 20)), Paint([](glm::vec2 p) {
           const float across = (p.y - 12) / 40;
           // across runs from 0 at the lower edge (y 12) to 1 at the upper edge (y 52). The mix
           // towards kBark0 falls from 0.9 to 0.3 on the way up, and the next line adds a band
           // between y 34 and 42.
           glm::vec4 col = Mix(pal::kBark3, pal::kBark0, std::clamp(across * 0.3f + (1 - across) * 0.9f, 0.0f, 1.0f));
           if (across > 0.55f && across < 0.75f) col = Mix(col, pal::kBark3 * 1.2f, 0.4f);
           const float grain = Fbm(glm::vec2(p.x / 32, p.y / 4), 3, 301, kPeriod);
           // Grain fades in between noise 0.55 and 0.65 and stops at 0.8 strength: a value of 0.6
           // gives 0.5 * 0.8 = 0.4.
           col = Mix(col, pal::kBark0, std::clamp((grain - 0.55f) / 0.1f, 0.0f, 1.0f) * 0.8f);
           const float crack = Fbm(glm::vec2(p.x / 16, p.y / 8), 3, 307, kPeriod * 2);
           // Cracks come after the grain so that embers cover it. A value of 0.72 mixes in 0.48 of
           // the ember colour, and from about 0.763 it is pure ember.
           if (crack > 0.68f) col = Mix(col, pal::kEmber, std::min(1.0f, (crack - 0.68f) * 12));
           return col;
         }));
  c.Fill(Box({256, 12}, glm::vec2(260, 2)), WithAlpha(pal::kInk, 0.9f));
  c.Fill(Box({256, 52}, glm::vec2(260, 2)), WithAlpha(pal::kInk, 0.9f));
  return c;
}

Canvas LifeLineFire() {
  Canvas c(128, 128);
  FlameLook look;
  look.height = 96;
  look.width = 60;
  look.face = true;
  look.glow = 0.45f;
  // The flame's foot is at y 10. The pivot of 0.08 * 128 = 10.24 in DrawUi matches it, so move
  // both together.
  DrawFlame(c, {64, 10}, look);
  return c;
}

Canvas White(int w, int h, float radius) {
  Canvas c(w, h);
  // Centre and half size are both half the canvas, so the box fills it and just the rounded
  // corners stay clear. Pure white matters here, because tinting multiplies the colour.
  c.Fill(Box(glm::vec2(w, h) / 2.0f, glm::vec2(w, h) / 2.0f, radius), Rgb(0xffffff));
  return c;
}

Canvas Ring() {
  Canvas c(256, 256);
  c.Fill(Stroke(Circle({128, 128}, 112), 24), Rgb(0xffffff));
  return c;
}

Canvas Disc() {
  Canvas c(256, 256);
  c.Fill(Circle({128, 128}, 124), Rgb(0xffffff));
  return c;
}

// A 9-slice panel: keep 32 px borders when stretching.
Canvas Panel() {
  Canvas c(256, 256);
  const glm::vec2 o(128);
  c.Fill(Box(o, glm::vec2(126), 28), WithAlpha(pal::kInk, 0.9f));
  c.Fill(Box(o, glm::vec2(120), 24), Linear(o + glm::vec2(0, 120), o - glm::vec2(0, 120), WithAlpha(pal::kNight2, 0.94f), WithAlpha(pal::kNight0, 0.94f)));
  c.Fill(Stroke(Box(o, glm::vec2(112), 18), 3), WithAlpha(pal::kFireAmber, 0.6f));
  return c;
}

Canvas StartButton() {
  Canvas c(384, 128);
  const glm::vec2 o(192, 64);
  c.Glow(o, 180, WithAlpha(pal::kFireAmber, 0.2f));
  // A corner radius equal to the half height turns the short sides into half circles. The inner
  // box keeps to the same rule with 48 and leaves an 8 px rim.
  c.Fill(Box(o, glm::vec2(180, 56), 56), Linear(o + glm::vec2(0, 56), o - glm::vec2(0, 56), pal::kFireYellow, pal::kFireRed));
  c.Fill(Box(o, glm::vec2(172, 48), 48), Radial(o + glm::vec2(0, 30), 200, pal::kNight2, pal::kNight0));
  FlameLook look;
  look.height = 70;
  look.width = 44;
  look.face = true;
  look.glow = 0.2f;
  DrawFlame(c, o + glm::vec2(-70, -36), look);
  c.Fill(Polygon({o + glm::vec2(20, -30), o + glm::vec2(20, 30), o + glm::vec2(72, 0)}), kIcon);
  return c;
}

}  // namespace

void DrawUi(SpriteSet& set) {
  const glm::vec2 centre(0.5f);
  // The captures by reference are fine because button is used just within this function. The name
  // becomes the end of the sprite's path, so renaming one changes the path that users of the
  // sprite must ask for.
  auto button = [&](const std::string& name, const std::string& shows, const std::function<void(Canvas&, glm::vec2)>& icon) {
    set.Add("Sprites/UI/Button" + name, Button(icon), centre, kUiPpu, shows);
  };
  button("Attack", "Attack button (hold to charge a throw): a spear flying up-right.", [](Canvas& c, glm::vec2 o) {
    Arrow(c, o + glm::vec2(-38, -38), o + glm::vec2(40, 40), 11, kIcon);
    // Three 20 px speed lines trail the spear, shifted 10 px right and 12 px down from one to the
    // next: the first starts at (-50, -20), the last at (-30, -44).
    for (int i = 0; i < 3; ++i) c.Fill(Line(o + glm::vec2(-50 + 10 * i, -20 - 12 * i), o + glm::vec2(-30 + 10 * i, -20 - 12 * i), 4), WithAlpha(kIcon, 0.6f));
  });
  button("Use", "Use button: burn the selected item, a flame with a plus.", [](Canvas& c, glm::vec2 o) {
    FlameLook look;
    look.height = 86;
    look.width = 54;
    look.glow = 0.2f;
    DrawFlame(c, o + glm::vec2(-8, -44), look);
    c.Fill(Line(o + glm::vec2(30, 30), o + glm::vec2(58, 30), 9), kIcon);
    c.Fill(Line(o + glm::vec2(44, 16), o + glm::vec2(44, 44), 9), kIcon);
  });
  button("PickUp", "Pick-up button: an arrow lifting a stick.", [](Canvas& c, glm::vec2 o) {
    c.Fill(Line(o + glm::vec2(-44, -40), o + glm::vec2(44, -26), 12), kIcon);
    Arrow(c, o + glm::vec2(0, -14), o + glm::vec2(0, 50), 12, kIcon);
  });
  button("ChangeTarget", "Change-target button: a crosshair.", [](Canvas& c, glm::vec2 o) {
    c.Fill(Stroke(Circle(o, 36), 9), kIcon);
    for (int i = 0; i < 4; ++i) {
      const glm::vec2 d(std::cos(kTau * i / 4), std::sin(kTau * i / 4));
      c.Fill(Line(o + d * 22.0f, o + d * 54.0f, 8), kIcon);
    }
    c.Fill(Circle(o, 6), pal::kFireOrange);
  });
  button("Discard", "Discard button (hold): a bin; its WhiteFill child shows the hold.", [](Canvas& c, glm::vec2 o) { Bin(c, o); });
  button("Settings", "Settings button: a gear.", [](Canvas& c, glm::vec2 o) { Gear(c, o); });
  button("Exit", "Exit button: a door with an arrow out.", [](Canvas& c, glm::vec2 o) {
    c.Fill(Stroke(Box(o + glm::vec2(-14, 0), glm::vec2(26, 42), 4), 8), kIcon);
    // The arrow starts inside the door frame and crosses its right post, in the same colour, so it
    // reads as leaving.
    Arrow(c, o + glm::vec2(-6, 0), o + glm::vec2(52, 0), 10, kIcon);
  });
  button("Enter", "Enter button (light tower): an arched door.", [](Canvas& c, glm::vec2 o) {
    c.Fill(Union(Box(o + glm::vec2(0, -14), glm::vec2(28, 30)), Circle(o + glm::vec2(0, 16), 28)), kIcon);
    // Both door shapes end at y -44, so the opening reaches the ground with no sill, while 12 px
    // of frame remain at the sides.
    c.Fill(Union(Box(o + glm::vec2(0, -18), glm::vec2(16, 26)), Circle(o + glm::vec2(0, 8), 16)), Rgb(0xffb050));
  });
  button("Talk", "Talk button (traveler): a speech bubble.", [](Canvas& c, glm::vec2 o) {
    // Two corners of the tail lie inside the ellipse, so the union has no seam where the tail
    // meets the bubble.
    c.Fill(Union(Ellipse(o + glm::vec2(0, 8), glm::vec2(50, 36)), Polygon({o + glm::vec2(-30, -16), o + glm::vec2(-8, -22), o + glm::vec2(-40, -46)})), kIcon);
    for (int i = -1; i <= 1; ++i) c.Fill(Circle(o + glm::vec2(22.0f * i, 8), 7), pal::kNight1);
  });
  button("Feed", "Feed button (spark): a flame giving a spark.", [](Canvas& c, glm::vec2 o) {
    FlameLook look;
    look.height = 70;
    look.width = 44;
    look.glow = 0.2f;
    DrawFlame(c, o + glm::vec2(-26, -40), look);
    c.Glow(o + glm::vec2(36, 30), 24, WithAlpha(pal::kFireCore, 0.8f), Blend::Add);
    for (int i = 0; i < 4; ++i) {
      const glm::vec2 d(std::cos(kTau * i / 4), std::sin(kTau * i / 4));
      c.Fill(Capsule(o + glm::vec2(36, 30), o + glm::vec2(36, 30) + d * 18.0f, 4, 0.5f), pal::kFireCore);
    }
  });
  set.Add("Sprites/UI/ButtonStart", StartButton(), centre, kUiPpu, "Start button of the start menu: a pill with the flame and a play sign.");
  set.Add("Sprites/UI/JoystickBase", Joystick(), centre, kUiPpu, "On-screen joystick base: translucent disc, amber rim, four direction marks.");
  set.Add("Sprites/UI/JoystickKnob", Knob(), centre, kUiPpu, "On-screen joystick knob.");
  set.Add("Sprites/UI/Cell", Cell(), centre, kUiPpu, "Package cell background (the item image sits on top).");
  set.Add("Sprites/UI/HighLight", HighLightFrame(), centre, kUiPpu, "Highlight frame around the selected package cell; centre clear.");
  set.Add("Sprites/UI/Arrow", ArrowDown(), glm::vec2(0.5f, 0.1f), kUiPpu, "Arrow pointing down at the selected cell (pulses by scale).");
  set.Add("Sprites/UI/LifeLineStick", LifeLineStick(), centre, kUiPpu, "Life line stick: a horizontal burning stick, wraps along x for the scrolling \"_Float\".");
  set.Add("Sprites/UI/LifeLineFire", LifeLineFire(), glm::vec2(0.5f, 0.08f), kUiPpu, "Life line flame at the burning end of the stick.");
  set.Add("Sprites/UI/WhiteBar", White(256, 32, 6), centre, kUiPpu, "Plain white bar for linear fills (tinted by the image colour).");
  set.Add("Sprites/UI/WhiteFill", Disc(), centre, kUiPpu, "Plain white disc for radial fills over round buttons (charge, discard hold).");
  set.Add("Sprites/UI/RadialRing", Ring(), centre, kUiPpu, "Plain white ring for radial progress around a button.");
  set.Add("Sprites/UI/Panel", Panel(), centre, kUiPpu, "Panel background (settings, exit menu); 9-slice with 32 px borders.");
}

}  // namespace kw::art
