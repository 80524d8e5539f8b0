#pragma once

// The collision layer numbers the world's objects are told apart by.
struct AllParameter {
  int trollLayer = 6;
  int throwItemLayer = 7;
  int liveWoodLayer = 8;
};
