// Shablony: "templates", the exercise templates built so far (docs/glossary.md).
#pragma once

class TemplateRegistry;

/// Enters the templates built here into the game screen's registry under the template names
/// the content file uses.
void zareiestruvatyShablony(TemplateRegistry& reyestr);
