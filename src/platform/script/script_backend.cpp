// script backend
