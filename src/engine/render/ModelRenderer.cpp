/*
 * Registers the model-drawing component and exposes its fields to scene data by name, with
 * lampMaterial optional.
 */
#include "platform/registry.h"
#include "platform/render.h"

void ModelRenderer::describe(TypeInfo<ModelRenderer>& t) {
  t.field("model", &ModelRenderer::model);
  t.field("castShadows", &ModelRenderer::castShadows);
  t.field("lampMaterial", &ModelRenderer::lampMaterial).optional();
}

REGISTER_COMPONENT(ModelRenderer)
