#include "Airflow.h"
