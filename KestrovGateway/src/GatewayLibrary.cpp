// The local gateway and service-control library. Its types arrive with the inference page.
