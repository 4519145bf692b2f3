// doorlock: nothing to do at run time; the header is the whole component.
#include "environment/doorlock.hpp"
