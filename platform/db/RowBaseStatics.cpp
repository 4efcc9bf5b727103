// Process-wide objects of the database layer that the registries share.
#include "Db/TWDBRowBase.h"

TWSimpleDBSem TWDBRowBase::s_semColumnVec(1);
