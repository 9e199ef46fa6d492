#include "Test/AutomatedTest/VxAutomatedTestHelper.h"
