#pragma once
// Network data of the scheme: tables, tables text, branch and node arrays.
