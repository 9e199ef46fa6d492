#include "Main/MainComponent.h"

namespace VX::Main
{
namespace
{
constexpr int mainComponentWidth = 1280;
constexpr int mainComponentHeight = 853;
} // namespace

MainComponent::MainComponent()
{
    setSize(mainComponentWidth, mainComponentHeight);
}
} // namespace VX::Main
