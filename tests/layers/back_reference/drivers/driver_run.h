#pragma once
#include "lists/item_list.h"
