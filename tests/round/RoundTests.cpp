#include "Round.h"
#include <gtest/gtest.h>
