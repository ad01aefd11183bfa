#include <yxtest.h>
