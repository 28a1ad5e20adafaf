// Every class description, for code that walks them all (the control's
// registration checks, the schema test).
#pragma once

#include "contract/classes/company.h"
#include "contract/classes/company_type.h"
#include "contract/classes/connection.h"
#include "contract/classes/login.h"
#include "contract/classes/main_control.h"
#include "contract/classes/person.h"
#include "contract/classes/board.h"
#include "contract/classes/board_folder.h"
#include "contract/classes/board_hierarchy.h"
#include "contract/classes/flute.h"
#include "contract/classes/medium.h"
#include "contract/classes/server.h"
#include "contract/classes/resource.h"
#include "contract/classes/counter.h"
#include "contract/classes/autonumber.h"
#include "contract/classes/user_fields.h"
#include "contract/classes/unit_type.h"
#include "contract/classes/pred_user_fields.h"
#include "contract/classes/pred_user_field_value.h"
#include "contract/classes/hier_style.h"
