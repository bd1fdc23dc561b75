#pragma once
// Vectors, binary streams and typed number vectors of the route search.
