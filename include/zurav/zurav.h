// The whole exported interface of zurav.
#pragma once

#include "zurav/api.h"
#include "zurav/automation.h"
#include "zurav/cache.h"
#include "zurav/catalogue.h"
#include "zurav/config.h"
#include "zurav/designs.h"
#include "zurav/document_lists.h"
#include "zurav/documents.h"
#include "zurav/error.h"
#include "zurav/frame.h"
#include "zurav/layouts.h"
#include "zurav/parties.h"
#include "zurav/picture.h"
#include "zurav/search.h"
#include "zurav/transaction.h"
