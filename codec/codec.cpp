// placeholder until the record codec lands
