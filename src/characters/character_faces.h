// The small face textures of the characters, drawn in code once and shared: the enemy's idle, hit and
// dead expressions and the hostage's sad and happy ones.
#pragma once

#include <memory>

#include "platform/engine/render/material.h"

enum class FaceKind { idle, hit, dead, sad, happy };
inline constexpr int kFaceKindCount = 5;

// 32 x 32 pixels, transparent around the features.
engine::Texture FaceTexture(FaceKind kind);
// An unlit, alpha-blended material showing the face; one per kind.
std::shared_ptr<engine::Material> FaceMaterial(FaceKind kind);
