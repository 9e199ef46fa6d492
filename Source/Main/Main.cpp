#include "Main/QuorvinApplication.h"

START_JUCE_APPLICATION(VX::Main::QuorvinApplication)
