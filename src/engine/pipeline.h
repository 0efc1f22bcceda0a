// The engine's steps in the order a script calls them, each behind a module function of the
// binding (src/ruby/). A step reads only what earlier steps wrote into the records, which
// fixes the order; the falloff, altitude, slope and camera filters may run in any order among
// themselves, and so may the boundary check and the collisions.
//
//   load the surface, the curves, the footprints   install_surface, install_curves, install_object_areas
//   generate candidate points                      grid_points, random_points, curve_spacing_points,
//                                                  curve_vertex_points, face_centre_points
//   drop bare points onto the topmost face         project_down
//   seed each record by its position               point_seed
//   deal the definitions                           deal_definitions
//   keep records by areas, by object footprints    area_filter, object_area_filter
//   falloff, altitude and slope filters            area_falloff, range_filter
//   keep what the camera sees                      camera_filter
//   scale the records                              scale_records
//   the boundary check                             boundary_check
//   remove overlapping instances                   collisions
//   instance transformations                       random_transforms
//   preview boxes                                  preview_boxes
//   GUIDs, also for the binding's render records   new_guid_text
//   paint areas: strokes added or erased, thinned  paint_union, simplified_ring
//
// Beside the pipeline, two tools: the custom-axis frame turns positions back into the world,
// and the erase tool finds the points under its brush. Each step is declared once, in the
// header included for it below.
#pragma once

#include "engine/steps/scene.h"              // loading
#include "engine/steps/generators.h"         // generating
#include "engine/steps/projection.h"         // dropping
#include "engine/steps/seeds.h"              // seeds, definitions
#include "engine/steps/area_filters.h"       // areas, object footprints
#include "engine/steps/filters.h"            // falloff, altitude, slope; the boundary check
#include "engine/steps/camera_collisions.h"  // camera; collisions
#include "engine/steps/transforms.h"         // scaling; instance transformations
#include "engine/steps/preview.h"            // preview boxes, GUIDs
#include "engine/steps/paint_areas.h"        // paint areas
#include "engine/core/custom_axis.h"         // the custom-axis frame
#include "engine/steps/erase_search.h"       // the erase tool
