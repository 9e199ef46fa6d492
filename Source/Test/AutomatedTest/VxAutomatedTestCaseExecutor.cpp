#include "Test/AutomatedTest/VxAutomatedTestCaseExecutor.h"
